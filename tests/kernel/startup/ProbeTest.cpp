// The driver back-end probe and the ways start-up fails: no back-end, a gateway that does
// not start, an empty network device table, a connect request the gateway refuses.
#include "StartupHarness.h"

#include "kernel/data/IGatewaySource.h"
#include "kernel/hardware/IGatewayRequests.h"
#include "kernel/hardware/RecordingDeviceApi.h"
#include "platform/Event.h"

#include <set>

namespace {

// A driver whose back-ends start only in the given modes.
class ProbeDevice : public RecordingDeviceApi {
public:
    explicit ProbeDevice(std::set<int> working) : working_(std::move(working)) {}
    std::int32_t Pelkor_DLL(std::int32_t mode, std::int32_t a, std::int32_t b, std::int32_t c) override
    {
        // Pelkor_Init is not told the mode, so the last one selected is kept here for it. A
        // release with mode 0 overwrites it too.
        mode_ = mode;
        return RecordingDeviceApi::Pelkor_DLL(mode, a, b, c);
    }
    std::int32_t Pelkor_Init(const std::uint32_t* block) override
    {
        // The base class is called only so that the call is recorded. Its result is dropped in
        // favour of the one below, where 0 means started.
        RecordingDeviceApi::Pelkor_Init(block);
        return working_.count(mode_) ? 0 : 16;
    }

private:
    std::set<int> working_;
    int mode_ = 0;
};

// A gateway whose start result is chosen by the test. GetData returns 0 and leaves its outputs
// untouched, so no answers arrive through it.
class FakeGateway : public IGatewaySource {
public:
    explicit FakeGateway(std::int32_t initResult) : initResult_(initResult) {}
    std::int32_t Init(plat::Event*) override { return initResult_; }
    std::int32_t Done() override { return 0; }
    std::int32_t GetData(std::uint32_t*, std::uint8_t*, std::uint8_t*, std::uint32_t*, void*, std::int32_t) override
    {
        return 0;
    }

private:
    std::int32_t initResult_;
};

// Turns down both kinds of request with -1 but counts only the control requests, which is where a
// connect shows up.
class RefusingRequests : public IGatewayRequests {
public:
    std::int32_t ORGM_Ctrl(std::int32_t, std::int32_t, std::int32_t, const void*, std::uint32_t* key) override
    {
        // Filling in the key makes sure the caller goes by the return value: a key alone must not
        // pass for a connection.
        if (key)
            *key = 0x00010203; // written even though the request is refused
        ++controls;
        return -1;
    }
    std::int32_t ORGM_Cmd(std::uint32_t, std::int32_t, std::int32_t, std::int32_t, const void*) override
    {
        return -1;
    }
    int controls = 0;
};

class ProbeTest : public StartupHarness {
protected:
    // The fakes live in the fixture: the kernel (gone in TearDown) uses them to the end.
    int Start(std::set<int> modes, std::int32_t gatewayResult, const std::filesystem::path& cfg)
    {
        // A test may call Start more than once. The old kernel holds plain pointers to the fakes,
        // so it must be gone before they are replaced below.
        if (kernel)
            OnUi([this] { kernel.reset(); });
        api = std::make_unique<ProbeDevice>(std::move(modes));
        source = std::make_unique<FakeGateway>(gatewayResult);
        KernelServices s = Services();
        s.device = api.get();
        s.gateway = &requests;
        s.createDataManager = [this](CKernel& k) {
            auto link = CKernelDataLink::ForKernel(k, &messenger, source.get());
            // Ownership of the link goes to the caller of this function, so only a plain pointer
            // is kept. It may be used only while that link exists.
            dataLink = link.get();
            return link;
        };
        kernel = std::make_unique<CKernel>(s);
        // The value -1 differs from the 0 and 1 the tests expect, so a start that never ran would
        // be noticed. The lambda writes to this local by reference, so OnUi has to finish it
        // before returning.
        int result = -1;
        OnUi([&] { result = kernel->InitKernel(0, cfg, ""); });
        return result;
    }

    // A configuration whose block 37 names one device (no emulator behind it).
    std::filesystem::path OneDeviceConfig()
    {
        const auto path = dir / "one.cfg";
        KernelServices s;
        s.prompt = &prompt;
        s.currentFolder = dir.path();
        // A separate kernel writes the file, so the kernel under test reads its device table from
        // disk like any other configuration.
        CKernel writer(s);
        EXPECT_EQ(writer.InitKernel(1, dir / "none.cfg", ""), 1);
        writer.GetHardPtr()->NetDevices() = NetDevices({0x7F000001});
        EXPECT_EQ(writer.DoSaveConfig(path), 1);
        return path;
    }

    CKernelDataLink* dataLink = nullptr;
    std::unique_ptr<ProbeDevice> api;
    std::unique_ptr<FakeGateway> source;
    RefusingRequests requests;
};

} // namespace

TEST_F(ProbeTest, AllBackEndsFailingAsksWhetherToWorkOffLine)
{
    // Both answers must give the same probe and the same result of 0. Only the off-line state and
    // its console line depend on the answer.
    for (const int answer : {plat::IDYES, plat::IDNO}) {
        prompt.setDefaultAnswer(answer);
        EXPECT_EQ(Start({}, 0, dir / "none.cfg"), 0);
        // Modes 2, 3 and 4 are tried in turn. A failed mode is released with DLL(0) before the
        // next is selected, and no release follows the last.
        const std::vector<std::string> probe = {"DLL(2)", "Init()", "DLL(0)", "DLL(3)", "Init()",
                                                "DLL(0)", "DLL(4)", "Init()"};
        EXPECT_EQ(api->calls(), probe);
        EXPECT_TRUE(Asked("Hardware initialization unsuccessful.\nDo you want to work off-line?"));
        EXPECT_TRUE(ConsoleHas("Hardware final initialization failed."));
        EXPECT_EQ(Hard().IsOffline(), answer == plat::IDYES ? 1 : 0);
        EXPECT_EQ(ConsoleHas("System works in Off-Line mode."), answer == plat::IDYES);
    }
}

TEST_F(ProbeTest, TheFirstBackEndThatStartsEndsTheProbe)
{
    Start({2}, 0, dir / "none.cfg");
    const auto calls = api->calls();
    // This is an ASSERT because the lines below index the list.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], "DLL(2)");
    EXPECT_EQ(calls[1], "Init()");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "DLL(0)"), 0) << "no release after a start";
}

TEST_F(ProbeTest, AGatewayThatDoesNotStartLeadsToTheOffLineQuestion)
{
    // The driver starts in mode 4 and one device is configured, so the gateway's -1 is the only
    // thing left to stop the start.
    EXPECT_EQ(Start({4}, -1, OneDeviceConfig()), 0);
    EXPECT_TRUE(Asked("Do you want to work off-line?"));
    EXPECT_FALSE(dataLink->DataMan().IsDataThreadRunning());
    EXPECT_EQ(requests.controls, 0) << "nothing is connected through a gateway that did not start";
    EXPECT_FALSE(Startup().IsGatewayMode());
}

TEST_F(ProbeTest, AnEmptyDeviceTableAsksTheQuestionWithTheReaderRunning)
{
    // Here the gateway does start, and its reader thread keeps running although there is no device
    // to connect to.
    EXPECT_EQ(Start({4}, 0, dir / "none.cfg"), 0);
    EXPECT_TRUE(Asked("Do you want to work off-line?"));
    EXPECT_TRUE(dataLink->DataMan().IsDataThreadRunning());
    EXPECT_TRUE(Startup().Boards().empty());
}

TEST_F(ProbeTest, ARefusedConnectRequestIsAFailedConnect)
{
    // Answering no also declines the retry, which is why exactly one control request is expected.
    prompt.setDefaultAnswer(plat::IDNO);
    // The result is 1 here, unlike the 0 for a failed driver or gateway: a device that cannot be
    // reached does not end the start in the same way.
    EXPECT_EQ(Start({4}, 0, OneDeviceConfig()), 1);
    EXPECT_EQ(requests.controls, 1);
    EXPECT_EQ(Startup().Devices().State(0), 1) << "closed, not pending for ever";
    EXPECT_TRUE(Asked("No connection with network device: 127.0.0.1!\n Try to connect?"));
    EXPECT_TRUE(ConsoleHas("No connection with network device: 127.0.0.1!"));
}
