/*
 * Builds the kernel links once and lends them to the main window. The parts hold pointers to
 * members of this object, so it must outlive their use.
 */
#include "main/frame/desktop/FrameKernelLinks.h"

FrameKernelLinks::FrameKernelLinks(CKernel& kernel, plat::Messenger& messenger, const CMsgMan& messages)
    : m_messenger(messenger), m_messages(messages), m_frameLink(kernel), m_viewLink(kernel), m_graphLink(kernel),
      m_handlers(kernel, messenger, messages), m_gdiLink(kernel), m_gdi(m_gdiLink, messages), m_drawObjects(m_gdi)
{
}

bool FrameKernelLinks::CreateDrawObjects(int logPixelsY)
{
    m_gdiCreated = m_gdi.Create(m_messenger, logPixelsY);
    return m_gdiCreated;
}

MainFrameParts FrameKernelLinks::Parts(const GraphWindowRegistry& windowTypes, const plat::StringTable& strings,
                                       plat::IUserPrompt& prompt)
{
    MainFrameParts parts{m_frameLink, windowTypes, strings, m_messages, prompt, m_graphLink, m_viewLink, m_drawObjects};
    parts.handlers = &m_handlers;
    parts.messenger = &m_messenger;
    // Stays null unless CreateDrawObjects has succeeded, so that call has to come before Parts.
    parts.gdi = m_gdiCreated ? &m_gdi : nullptr;
    return parts;
}
