/*
 * Builds and owns the main window; destroying it needs CMainFrame's complete type, included here.
 */
#include "main/frame/app/PlainFrame.h"

#include "main/frame/app/CMainFrame.h"

PlainFrame::PlainFrame(const std::string& title) : m_frame(std::make_unique<CMainFrame>(title)) {}

PlainFrame::~PlainFrame() = default;

QMainWindow& PlainFrame::Window()
{
    return *m_frame;
}
