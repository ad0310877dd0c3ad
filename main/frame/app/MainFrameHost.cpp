#include "main/frame/app/MainFrameHost.h"

#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"
#include "main/frame/app/FrameCommands.h"
#include "main/frame/heads/SorvikStrings.h"
#include "main/graphs/ParameterWindowRegistration.h"
#include "main/graphs/WaveWindowMakers.h"
#include "platform/StringTable.h"

#include <QApplication>
#include <QScreen>

namespace {

constexpr const char* kConfigFolderType = "CFG";

int ScreenDpiY()
{
    const QScreen* screen = QApplication::primaryScreen();
    return screen != nullptr ? static_cast<int>(screen->logicalDotsPerInchY()) : 96;
}

} // namespace

MainFrameHost::MainFrameHost(CMainApp& app)
    : m_app(app), m_links(app.Kernel(), app.Messenger(), app.Messages()), m_online(app.Kernel()), m_wave(app.Kernel())
{
    RegisterParameterWindows(m_windowTypes, m_online, nullptr);
    RegisterWaveWindows(m_windowTypes, m_wave);
}

MainFrameHost::~MainFrameHost() = default;

bool MainFrameHost::LoadFrame()
{
    if (!m_links.CreateDrawObjects(ScreenDpiY()))
        return false;
    m_frame = std::make_unique<CMainFrame>(m_links.Parts(m_windowTypes, sorvikStrings(), m_app.Prompt()),
                                           sorvikStrings().get(CMainApp::kAppNameText));
    m_frame->SetFolderMemory(
        [this](bool load) { return m_app.GetFolder(kConfigFolderType, load ? 0 : 1, {}); },
        [this](const std::filesystem::path& folder, int mode) {
            m_app.SetFolder(kConfigFolderType, folder / "", mode);
        });
    m_frame->SetClosedHandler([this] { m_app.Counters().Write(m_app.Profile(), m_app.DayText()); });
    m_commands = std::make_unique<FrameCommands>(m_app, *m_frame);
    return m_frame->OnCreate();
}

QMainWindow& MainFrameHost::Window()
{
    return *m_frame;
}
