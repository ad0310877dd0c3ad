#include "tools/acquisition-harness/desktop/OperatorDesktop.h"

#include "common/CMsgMan.h"
#include "kernel/core/CKernel.h"
#include "kernel/lib/KernelFactory.h"
#include "main/frame/app/CMainApp.h"
#include "main/frame/app/CMainFrame.h"
#include "main/frame/desktop/FrameKernelLinks.h"
#include "main/frame/desktop/FramePlacement.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/graphs/CMyWnd.h"
#include "main/graphs/GraphWindowTypes.h"
#include "main/graphs/KernelOnlineAdapter.h"
#include "main/graphs/KernelWaveAdapter.h"
#include "main/graphs/ParameterWindowRegistration.h"
#include "main/graphs/WaveWindowMakers.h"
#include "platform/ScriptedPrompt.h"
#include "platform/StringTable.h"
#include "platform/qt/QtMessenger.h"

#include <QApplication>

namespace {

constexpr int kActivity = 6;
constexpr int kAmplitude = 4;
constexpr int kMaxAmplitude = 20;
constexpr int kHitsRunOn = 8;
constexpr int kHitsPerChannel = 7;
constexpr int kOscilloscopeOfChannel1 = 101;
constexpr int kScreenDpi = 96;
constexpr std::int32_t kShowMaximized = 3;

} // namespace

// The work area of the program's first window (1024 x 768, the view bar at its left) holds
// about 840 x 640 pixels: the activity and the amplitudes against time above, the hits and
// the waveforms below.
const std::vector<OperatorDesktop::Place>& OperatorDesktop::Layout()
{
    static const std::vector<Place> places = {
        {kActivity, 0, 0, 280, 320},
        {kAmplitude, 280, 0, 560, 320},
        {kMaxAmplitude, 560, 0, 840, 320},
        {kHitsRunOn, 0, 320, 280, 640},
        {kHitsPerChannel, 280, 320, 560, 640},
        {kOscilloscopeOfChannel1, 560, 320, 840, 640},
    };
    return places;
}

bool OperatorDesktop::WriteInto(const std::filesystem::path& config, std::string* error)
{
    const auto fail = [error](const std::string& why) {
        if (error != nullptr)
            *error = why;
        return false;
    };
    plat::QtMessenger messenger;
    // The kernel off line asks nothing of consequence (no hardware, no measurement).
    plat::ScriptedPrompt prompt(plat::IDYES);
    KernelFactory::Options options;
    options.messenger = &messenger;
    options.prompt = &prompt;
    options.currentFolder = config.parent_path();
    KernelFactory factory(options);
    CKernel& kernel = factory.Kernel();
    if (kernel.InitKernel(1, config, "") != 1)
        return fail("the configuration " + config.string() + " could not be opened");

    const CMsgMan messages(sorvikStrings(), &prompt);
    FrameKernelLinks links(kernel, messenger, messages);
    if (!links.CreateDrawObjects(kScreenDpi))
        return fail("the graph windows' drawing objects could not be made");
    KernelOnlineAdapter online(kernel);
    KernelWaveAdapter wave(kernel);
    GraphWindowRegistry windowTypes;
    RegisterParameterWindows(windowTypes, online, nullptr);
    RegisterWaveWindows(windowTypes, wave);
    CMainFrame frame(links.Parts(windowTypes, sorvikStrings(), prompt), sorvikStrings().get(CMainApp::kAppNameText));
    if (!frame.OnCreate())
        return fail("the main window could not be made");
    // The layout is made for the program's first window; the screen here is no screen of the
    // operator's.
    frame.showNormal();
    frame.setGeometry(0, 0, 1024, 768);
    for (const Place& place : Layout()) {
        frame.ToggleGraphWindow(place.type, 1);
        CMyWnd* window = frame.FindWindowByType(place.type);
        if (window == nullptr)
            return fail("graph window " + std::to_string(place.type) + " could not be made");
        window->setGeometry(place.left, place.top, place.right - place.left, place.bottom - place.top);
    }
    QApplication::processEvents();
    frame.SaveState();
    // On the operator's screen the program opens maximised, 1024 x 768 its normal size.
    FramePlacementBlock placement = FramePlacement::Capture(frame);
    placement.showCmd = kShowMaximized;
    kernel.UpdateConfigBlock(FramePlacement::CFG_BLOCK_FRAME, &placement, sizeof placement);
    if (kernel.DoSaveConfig(config) != 1)
        return fail("the configuration could not be saved to " + config.string());
    return true;
}
