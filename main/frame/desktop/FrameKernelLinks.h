#pragma once

#include "main/frame/desktop/CKernelFrameLink.h"
#include "main/frame/desktop/CKernelViewLink.h"
#include "main/frame/desktop/MainFrameParts.h"
#include "main/graphs/CGDIContainer.h"
#include "main/graphs/CKernelGdi.h"
#include "main/graphs/CKernelHandlers.h"
#include "main/graphs/ContainerDrawObjects.h"
#include "main/graphs/model/KernelGraphAdapter.h"

class CKernel;

// Everything the main window reaches the kernel through, built over one kernel: the desktop's
// link, the graph windows' links, the handler lists and the shared drawing objects.
class FrameKernelLinks {
public:
    FrameKernelLinks(CKernel& kernel, plat::Messenger& messenger, const CMsgMan& messages);

    // Registers the drawing objects with the kernel; false when the kernel refuses them.
    bool CreateDrawObjects(int logPixelsY);
    MainFrameParts Parts(const GraphWindowRegistry& windowTypes, const plat::StringTable& strings,
                         plat::IUserPrompt& prompt);

private:
    plat::Messenger& m_messenger;
    const CMsgMan& m_messages;
    CKernelFrameLink m_frameLink;
    CKernelViewLink m_viewLink;
    KernelGraphAdapter m_graphLink;
    CKernelHandlers m_handlers;
    CKernelGdi m_gdiLink;
    CGDIContainer m_gdi;
    ContainerDrawObjects m_drawObjects;
    bool m_gdiCreated = false;
};
