#include "tools/acquisition-harness/lib/AcquisitionHarness.h"

#include "common/CMarkerTexts.h"
#include "common/TagMeasHeader.h"
#include "common/TagSdoWave.h"
#include "common/TagSdoHdr.h"
#include "driver/Gateway.h"
#include "driver/Pelkor.h"
#include "kernel/console/CConsoleLog.h"
#include "kernel/core/CKernel.h"
#include "kernel/managers/KernelHardware.h"
#include "kernel/core/KernelNotify.h"
#include "kernel/datawiring/CKernelDataLink.h"
#include "kernel/data/DataManCodes.h"
#include "kernel/hardware/COrvaneHard.h"
#include "kernel/hardware/NetDeviceRecord.h"
#include "kernel/hardware/PelkorDeviceApi.h"
#include "kernel/hardware/PelkorGatewayRequests.h"
#include "main/datafiles/CMeasurementHeads.h"
#include "main/datafiles/MeasHeaderBlock.h"
#include "main/datafiles/OutputFileGuard.h"
#include "platform/BinaryFile.h"
#include "platform/FileError.h"
#include "platform/LoopMessenger.h"
#include "platform/ScriptedPrompt.h"
#include "platform/TcpSocket.h"
#include "tools/acquisition-harness/lib/MeasurementReadBack.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <sstream>
#include <system_error>
#include <thread>

namespace {

constexpr std::uint32_t kUiCall = 0x400;

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::uint64_t SizeOf(const std::filesystem::path& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

// Everything of one run that lives on the user-interface thread or is shared with it.
class Session {
public:
    explicit Session(AcquisitionHarness::Report& report) : report_(report)
    {
        // Power on, save the configuration, overwrite it: the operator agrees to everything.
        prompt_.setDefaultAnswer(plat::IDYES);
        ui_ = messenger_.createTarget([this](std::uint32_t, plat::Messenger::WParam, plat::Messenger::LParam) {
            if (call_)
                call_();
            return plat::Messenger::LResult(1);
        });
        frame_ = messenger_.createTarget(
            [this](std::uint32_t msg, plat::Messenger::WParam code, plat::Messenger::LParam value) {
                if (msg == WM_KERNEL_NOTIFY)
                    OnNotice(static_cast<int>(code), value);
                return plat::Messenger::LResult(1);
            });
    }

    ~Session()
    {
        if (kernel_)
            OnUi([this] { kernel_.reset(); });
        Pelkor_Close();
        Pelkor_SetModulePort(0);
        messenger_.shutdown();
    }

    // Runs on the user-interface thread and waits for it, as the frame's own calls do.
    void OnUi(std::function<void()> call)
    {
        call_ = std::move(call);
        messenger_.send(ui_, kUiCall, 0, 0);
        call_ = nullptr;
    }

    // The configuration the kernel starts with: the base one (or the defaults) with the
    // modules' address as the one network device.
    bool WriteConfig(const std::filesystem::path& base, std::uint32_t address, const std::filesystem::path& out)
    {
        // Without a base the writer starts from the kernel's defaults, and on the way reports
        // that no default file lies in its folder: an answer of its own, not the run's.
        plat::ScriptedPrompt defaultsPrompt(plat::IDYES);
        KernelServices s;
        s.prompt = base.empty() ? &defaultsPrompt : &prompt_;
        s.currentFolder = out.parent_path();
        CKernel writer(s);
        if (writer.InitKernel(1, base, "") != 1)
            return false;
        NetDeviceRecord r{};
        r.address[0] = static_cast<std::uint8_t>(address >> 24);
        r.address[1] = static_cast<std::uint8_t>(address >> 16);
        r.address[2] = static_cast<std::uint8_t>(address >> 8);
        r.address[3] = static_cast<std::uint8_t>(address);
        r.state = 1;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&r);
        writer.GetHardPtr()->NetDevices().assign(bytes, bytes + sizeof r);
        return writer.DoSaveConfig(out) == 1;
    }

    bool StartKernel(const std::filesystem::path& config, const std::filesystem::path& folder)
    {
        KernelServices s;
        s.messenger = &messenger_;
        s.prompt = &prompt_;
        s.currentFolder = folder;
        s.device = &device_;
        s.gateway = &gateway_;
        s.createConsole = [this] {
            auto log = std::make_unique<CConsoleLog>();
            console_ = log.get();
            return log;
        };
        s.createDataManager = [this](CKernel& k) {
            auto link = CKernelDataLink::ForKernel(k, &messenger_);
            link_ = link.get();
            return link;
        };
        kernel_ = std::make_unique<CKernel>(s);
        int result = 0;
        OnUi([&] {
            result = kernel_->InitKernel(0, config, folder / "filters");
            kernel_->SetNotifyWnd(frame_, WM_KERNEL_NOTIFY);
        });
        return result == 1 && link_ != nullptr;
    }

    bool ConsoleHas(const std::string& text) const
    {
        if (console_ == nullptr)
            return false;
        for (const auto& line : console_->Lines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    std::string ConsoleTail(std::size_t lines) const
    {
        std::string all;
        if (console_ == nullptr)
            return all;
        const auto text = console_->Lines();
        for (std::size_t i = text.size() > lines ? text.size() - lines : 0; i < text.size(); ++i)
            all += "  " + text[i] + "\n";
        return all;
    }

    bool Noticed(int code)
    {
        std::lock_guard guard(mutex_);
        for (int c : notices_)
            if (c == code)
                return true;
        return false;
    }

    std::uint64_t HitsWritten()
    {
        std::lock_guard guard(link_->DataMan().Lock());
        return link_->DataMan().HitsWritten();
    }

    std::uint64_t HitsLost()
    {
        std::lock_guard guard(link_->DataMan().Lock());
        return link_->DataMan().HitsLost();
    }

    std::vector<std::string> Questions() const
    {
        std::vector<std::string> out;
        for (const auto& q : prompt_.questions())
            out.push_back(q.text);
        return out;
    }

    CKernel& Kernel() { return *kernel_; }

private:
    // The main frame's part: each ended cycle's hits are taken while the data thread waits.
    void OnNotice(int code, plat::Messenger::LParam)
    {
        {
            std::lock_guard guard(mutex_);
            notices_.push_back(code);
        }
        if (code != KN_READYNEW && code != KN_STOPLOC)
            return;
        if (code == KN_READYNEW && !replaying_)
            ++report_.cycles;
        auto& hits = replaying_ ? report_.replayedHitsPerChannel : report_.hitsPerChannel;
        const std::uint32_t channels = kernel_->H_GetMaxChannel();
        if (hits.size() < channels)
            hits.resize(channels);
        for (std::uint32_t ch = 0; ch < channels; ++ch) {
            std::uint32_t count = 0;
            link_->DataMan().D_GetEvData(ch, &count);
            hits[ch] += count;
        }
    }

public:
    // The closed data file read back from its first record at the fastest replay speed; its
    // notices count as the replay's, not the measurement's. Runs on the user-interface
    // thread, where the replay's notices arrive.
    void LoadBack(const std::filesystem::path& path, std::uint64_t firstRecord)
    {
        constexpr int kFastestSpeed = 9;
        BinaryFile reader(path, BinaryFile::Mode::Read);
        reader.seek(firstRecord);
        replaying_ = true;
        kernel_->m_nReadSpeed = kFastestSpeed;
        kernel_->m_bLoading = 1;
        CMarkerTexts markers;
        // Located hits go to the storages, whose content each replayed interval hands over.
        report_.loaded = kernel_->D_LoadData(&reader, 1, 0, &markers, 0) == 1;
        kernel_->m_bLoading = 0;
        replaying_ = false;
        report_.loadedHitsPerChannel.assign(kernel_->m_HitCounters.begin(), kernel_->m_HitCounters.end());
        report_.loadSkipped = link_->DataMan().LoadSkipped();
    }

    // Input 1 of the channel captured and recorded: what the operator sets in the
    // oscillogram settings before the start. On the UI thread.
    bool ArmWaveforms(std::uint32_t channel)
    {
        COrvaneHard* hard = kernel_->GetHardPtr();
        if (hard == nullptr || channel >= kernel_->H_GetMaxChannel())
            return false;
        if (kernel_->H_IsOSCChannelEnabled(channel, 0) == 0)
            kernel_->H_ActivateOSCChannel(channel, 0);
        TAG_SDO_WAVE wave{};
        if (!hard->GetOscInput(channel, 0, wave))
            return false;
        wave.recorded = 1;
        hard->SetOscInput(channel, 0, wave);
        return kernel_->H_IsOSCChannelEnabled(channel, 0) != 0 && kernel_->H_IsOSCRecEnable(0) != 0;
    }

    // The first waveform of the closed waveform file shown through the kernel's browsing, as
    // the main frame does when a waveform file is opened. On the UI thread.
    void LoadWaveBack(const std::filesystem::path& path, std::uint64_t firstWave)
    {
        BinaryFile reader(path, BinaryFile::Mode::Read);
        TAG_SDO_WAVE wave{};
        reader.seek(firstWave);
        reader.readExact(&wave, sizeof wave);
        kernel_->D_SetSDONum(0);
        report_.waveLoaded = kernel_->D_LoadOSC(&reader, firstWave, 0, 0, 1) == 1;
        void* buffer = nullptr;
        const std::uint32_t size = kernel_->D_GetOSCData(&buffer);
        if (report_.waveLoaded && buffer != nullptr) {
            const auto* samples = static_cast<const std::int16_t*>(buffer);
            report_.loadedWaveSamples.assign(samples, samples + std::min(size, wave.samples));
        }
    }

private:
    bool replaying_ = false;

    AcquisitionHarness::Report& report_;
    // The prompt outlives the messenger, whose UI thread may still be showing a box.
    plat::ScriptedPrompt prompt_;
    plat::LoopMessenger messenger_;
    PelkorDeviceApi device_;
    PelkorGatewayRequests gateway_;
    std::unique_ptr<CKernel> kernel_;
    CKernelDataLink* link_ = nullptr;
    CConsoleLog* console_ = nullptr;
    plat::Messenger::Handle ui_ = 0;
    plat::Messenger::Handle frame_ = 0;
    std::function<void()> call_;
    std::mutex mutex_;
    std::vector<int> notices_;
};

} // namespace

namespace {

// Hit records the driver's data ring refused since the library was loaded, from any module.
std::uint64_t HitsRefused()
{
    return pelkor::Gateway::instance().dataRecordsRefused(0, GW_DEVICE_DATA, TAG_HW_HIT);
}

} // namespace

AcquisitionHarness::AcquisitionHarness(Options options) : options_(std::move(options)) {}

std::string AcquisitionHarness::Report::Summary() const
{
    std::ostringstream s;
    s << (ok ? "measurement completed" : "measurement failed: " + error) << "\n";
    // Only what happened: the files and the run's counters exist once the measurement ran.
    if (!filesRead)
        return s.str();
    if (!dataFile.empty()) {
        s << "  data file " << dataFile.string() << ": " << dataFileBytes << " bytes (head " << dataHeadBytes
          << "), " << files.hitRecords << " hits, " << files.averagedRecords << " averaged records\n";
        for (std::size_t ch = 0; ch < files.hitsPerChannel.size(); ++ch)
            s << "    channel " << ch + 1 << ": " << files.hitsPerChannel[ch] << " hits\n";
    }
    if (!oscFile.empty())
        s << "  waveform file " << oscFile.string() << ": " << oscFileBytes << " bytes, " << files.waveforms
          << " waveforms, " << files.waveformsWithMarkedHit << " with their hit marked\n";
    if (files.faults.empty())
        s << "  heads: both accepted, start and stop times, pulses sum, file names, waveform count and blocks 25"
             " and 27 as written\n";
    for (const std::string& fault : files.faults)
        s << "  heads: " << fault << "\n";
    s << "  during the run: cycles " << cycles << ", hits written " << hitsWritten << ", ring refusals "
      << ringRefusals << " (hits " << hitRefusals << "), hits counted lost " << hitsLost << "\n";
    return s.str();
}

AcquisitionHarness::Report AcquisitionHarness::Run()
{
    Report report;
    std::uint32_t address = 0;
    if (!plat::parseIpv4(options_.address, address) || !plat::isLoopback(address)) {
        report.error = "the modules' address must be a loopback address: " + options_.address;
        return report;
    }
    std::error_code made;
    std::filesystem::create_directories(options_.out, made);
    const std::filesystem::path out = std::filesystem::absolute(options_.out);
    report.configFile = out / "harness.cfg";
    report.dataFile = out / "harness.qrd";
    report.oscFile = out / "harness.osc";
    // A run already recording into the folder keeps its files: this one ends before it
    // writes anything there.
    if (!options_.configOnly)
        for (const std::filesystem::path& file : {report.dataFile, report.oscFile})
            if (BinaryFile::IsRecordedInto(file)) {
                report.error = file.string() + " is in use by another program: a measurement is being recorded into it";
                return report;
            }
    const std::uint64_t refusedBefore = pelkor::Gateway::instance().dataRecordsRefused();
    const std::uint64_t hitsRefusedBefore = HitsRefused();

    auto session = std::make_unique<Session>(report);
    // The kernel goes first, so that its threads no longer touch the report.
    auto fail = [&](const std::string& why) {
        report.questions = session->Questions();
        session.reset();
        report.error = why;
        return report;
    };
    if (!session->WriteConfig(options_.config, address, report.configFile))
        return fail("the configuration could not be written to " + report.configFile.string());

    Pelkor_SetModulePort(options_.port);
    if (!session->StartKernel(report.configFile, out))
        return fail("the kernel did not start\n" + session->ConsoleTail(20));
    if (!WaitUntil([&] { return session->ConsoleHas("Hardware final initialization completed."); },
                   options_.bringUpTimeoutMs))
        return fail("the boards did not come in\n" + session->ConsoleTail(20));

    CKernel& kernel = session->Kernel();
    session->OnUi([&] { kernel.NewMeas(1, 0); });
    if (!WaitUntil([&] { return session->Noticed(KN_STARTSYSTEM); }, options_.bringUpTimeoutMs))
        return fail("the modules were not configured\n" + session->ConsoleTail(20));
    if (options_.configOnly) {
        // The boards have named their modules: the configuration keeps the channels, as an
        // operator's configuration does once the hardware came in.
        int saved = 0;
        session->OnUi([&] {
            saved = kernel.DoSaveConfig(report.configFile);
            kernel.QueryExit();
        });
        // The kernel's console holds the cause and the place it names.
        if (saved != 1)
            return fail("the configuration could not be written to " + report.configFile.string() + "\n" +
                        session->ConsoleTail(3));
        report.questions = session->Questions();
        session.reset();
        report.ok = true;
        return report;
    }

    // A new measurement: the header names both files and says what is recorded; the files
    // are made; the waveform input is armed, so that the images written with the heads
    // describe it.
    CMeasurementHeads heads(kernel, MeasHeaderBlock::MakeDefault(report.configFile.filename().u16string()));
    // The measurement header says how the records were averaged (its unit is microseconds).
    heads.Header().averagingUs = options_.averagingUs;
    const std::filesystem::path sources[] = {report.configFile};
    BinaryFile data;
    BinaryFile osc;
    bool filesReady = false;
    session->OnUi([&] {
        kernel.D_SetUpperLimitTime(0, 0, options_.averagingUs);
        heads.PrepareFiles(report.dataFile, report.oscFile, options_.waveforms);
        // Held as a recording from here to the close: another run on the same folder keeps off.
        try {
            OutputFileGuard::Create(data, report.dataFile, sources, BinaryFile::Mode::Record);
            OutputFileGuard::Create(osc, report.oscFile, sources, BinaryFile::Mode::Record);
        } catch (const FileError& e) {
            kernel.ShowFileError(e.path().string(), e);
            return;
        }
        filesReady = true;
    });
    if (!filesReady)
        return fail("the measurement files could not be created");
    bool armed = true;
    if (options_.waveforms > 0)
        session->OnUi([&] { armed = session->ArmWaveforms(options_.waveformChannel); });
    if (!armed)
        return fail("no waveform input could be armed on channel " + std::to_string(options_.waveformChannel + 1));

    // Start: acquisition, then the heads with the start time, then the files to the kernel.
    bool started = false;
    session->OnUi([&] {
        kernel.H_StartSystem();
        if (kernel.GetSystemState() != 1)
            return;
        if (heads.WriteAtStart(&data, &osc, &report.dataHeadBytes) != 1) {
            kernel.H_StopSystem();
            return;
        }
        report.oscHeadBytes = osc.length();
        kernel.D_SetDataFilePtr(&data);
        kernel.D_SetSDOFilePtr(&osc);
        // Waveform recording starts with the measurement: capture on the armed inputs, and
        // the recording flag the data manager writes by.
        if (options_.waveforms > 0) {
            kernel.m_bOscRecording = 1;
            kernel.H_StartSdo();
        }
        started = true;
    });
    if (!started)
        return fail("acquisition did not start or the heads could not be written\n" + session->ConsoleTail(20));
    if (options_.onStarted)
        options_.onStarted();
    if (options_.runUntilStop)
        options_.runUntilStop([&] { return session->HitsWritten(); });
    else
        std::this_thread::sleep_for(std::chrono::duration<double>(options_.seconds));

    bool rewritten = false;
    session->OnUi([&] {
        if (kernel.GetSdoState() != 0)
            kernel.H_StopSdo();
        kernel.m_bOscRecording = 0;
        kernel.H_StopSystem();
        report.waveforms = kernel.D_GetSDONum();
        // The kernel lets go of the data file before the heads read the pulses sum: the
        // hits decoded while the modules were stopping are in the file by then.
        kernel.D_SetDataFilePtr(nullptr);
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        rewritten = heads.RewriteAtStop(&data, &osc, std::chrono::duration_cast<std::chrono::seconds>(now).count()) == 1;
        kernel.D_SetSDOFilePtr(nullptr);
        data.close();
        osc.close();
    });
    report.hitsWritten = session->HitsWritten();
    report.hitsLost = session->HitsLost();
    if (rewritten && options_.loadBack) {
        session->OnUi([&] {
            try {
                session->LoadBack(report.dataFile, report.dataHeadBytes);
                if (report.waveforms > 0)
                    session->LoadWaveBack(report.oscFile, report.oscHeadBytes);
            } catch (const FileError& e) {
                report.error = "the data file could not be read back: " + std::string(e.what());
            }
        });
    }
    int exited = 0;
    session->OnUi([&] { exited = kernel.QueryExit(); });
    report.questions = session->Questions();
    session.reset();

    report.ringRefusals = pelkor::Gateway::instance().dataRecordsRefused() - refusedBefore;
    report.hitRefusals = HitsRefused() - hitsRefusedBefore;
    report.files = MeasurementReadBack::Read(report.dataFile, report.oscFile);
    report.filesRead = true;
    report.dataFileBytes = SizeOf(report.dataFile);
    report.oscFileBytes = SizeOf(report.oscFile);
    if (!rewritten)
        report.error = "the file heads could not be rewritten";
    else if (!report.error.empty())
        ; // the read-back said why
    else if (!report.files.faults.empty())
        report.error = "the files do not hold what a measurement writes: " + report.files.faults.front();
    else if (options_.loadBack && !report.loaded)
        report.error = "the kernel's loader refused the data file";
    else if (options_.loadBack && report.waveforms > 0 && !report.waveLoaded)
        report.error = "the kernel refused the waveform file's first waveform";
    else if (exited != 1)
        report.error = "the kernel refused to exit";
    report.ok = report.error.empty();
    return report;
}
