#include "tools/locate-file/lib/LocateFile.h"

#include "common/CMarkerTexts.h"
#include "common/CMsgMan.h"
#include "common/TagFileHdr.h"
#include "common/TagMeasHeader.h"
#include "kernel/config/CConfigMan.h"
#include "kernel/core/CKernel.h"
#include "kernel/core/KernelNotify.h"
#include "kernel/hardware/COrvaneHard.h"
#include "kernel/lib/KernelFactory.h"
#include "kernel/managers/IDataManager.h"
#include "main/datafiles/CFileHeadReader.h"
#include "main/datafiles/CFileHeaderChecker.h"
#include "main/datafiles/CKernelHeadHost.h"
#include "main/datafiles/MeasHeaderTexts.h"
#include "main/datafiles/OutputFileGuard.h"
#include "main/datafiles/PathUtf8.h"
#include "main/datafiles/RecordedHits.h"
#include "main/datafiles/SorvikStrings.h"
#include "main/location/CKernelLocView.h"
#include "main/location/CLocNotifyHandler.h"
#include "main/location/CLocOutputFile.h"
#include "main/location/CLocalMan.h"
#include "main/locsetup/model/LfgFile.h"
#include "platform/BinaryFile.h"
#include "platform/LoopMessenger.h"
#include "platform/ScriptedPrompt.h"
#include "platform/Utf.h"
#include "tools/locate-file/lib/OutputsBeside.h"

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <cstring>
#include <memory>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// No body is larger than a configuration of the most groups the set-up makes could be.
constexpr std::uint64_t kMaxLfgBody = 64u << 20;
// How long the kernel's boxes of the start may take to reach the prompt.
constexpr int kBoxesWaitMs = 10000;

struct Failure {
    std::string text;
};

// A file of the run that could not be written, by the name it is to have, with the cause.
Failure CannotWrite(const fs::path& name, const FileError& error)
{
    if (error.cause() == FileError::sharingViolation)
        return {name.string() + " is in use by another program: a measurement is being recorded into it"};
    return {name.string() + ": cannot be written: " +
            (error.osError() != 0 ? std::string(std::strerror(error.osError())) : std::string(error.what()))};
}

// Counts what the engine shows of each located event instead of drawing it.
class CountingSink final : public ILocGroupSink {
public:
    explicit CountingSink(bool modelOnly) : modelOnly_(modelOnly) {}
    std::uint64_t events = 0;

    bool SetupMap(Window, const LocMapLayout&, int, int) override { return true; }
    bool SetupModel(const LocModelLayout&) override { return true; }
    bool RestartRunOn() override { return true; }
    void AddLocatedPoint(Window window, std::int32_t, std::int32_t, int, const LocPointDetail*) override
    {
        if (window == kMapWindow && !modelOnly_)
            ++events;
    }
    void AddModelPoint(double, double, double, int) override
    {
        if (modelOnly_)
            ++events;
    }
    void RedrawMaps() override {}
    void LightPictureArea(std::int32_t, std::uint32_t) override {}
    void WriteLocatedEvents(int) override {}

private:
    bool modelOnly_;
};

class Windows final : public ILocWindowFactory {
public:
    std::vector<std::unique_ptr<CountingSink>> sinks;
    ILocGroupSink* GroupSink(int index, const TAG_LOC_GROUP& group) override
    {
        if (sinks.size() <= std::size_t(index))
            sinks.resize(std::size_t(index) + 1);
        sinks[std::size_t(index)] = std::make_unique<CountingSink>(group.SchemeType == LOC_3DIM);
        return sinks[std::size_t(index)].get();
    }
    ILocTableSink* TableSink(int, const TAG_LOC_GROUP&) override { return nullptr; }
};

class Host final : public ILocHost {
public:
    void ClearLocatedSelection() override {}
    int LoadLocData(int) override { return 1; }
    bool Selection(int, LocSelection*) const override { return false; }
    bool SyncViewVisible() const override { return false; }
};

class Output final : public ILocOutputHost {
public:
    Output(CKernel& kernel, CKernelLocView& view, fs::path source, bool recordGain, const CMarkerTexts& markers,
           const OutputsBeside& files)
        : heads_(kernel, [&kernel] { return kernel.GetContrVersion(); })
        , kernel_(kernel)
        , view_(view)
        , source_(std::move(source))
        , recordGain_(recordGain)
        , markers_(markers)
        , files_(files)
    {
    }
    // Each file a group could not write whole, with the cause, by the name it is to have.
    std::vector<std::string> errors;

    std::uint32_t GetContrVersion() override { return heads_.GetContrVersion(); }
    // The kernel tells of an image it could not write in a box of its own; the group's file is
    // then cut all the same.
    int DoSaveConfigData(BinaryFile& file) override
    {
        const fs::path written = file.path();
        const int saved = heads_.DoSaveConfigData(file);
        const fs::path name = files_.NameOf(written);
        if (saved == 0 && !name.empty())
            errors.push_back(name.string() + ": its configuration image cannot be written" + WhyNotWritten(written));
        return saved;
    }
    void ShowFileError(const std::string& path, const FileError& error) override
    {
        const fs::path name = files_.NameOf(path);
        errors.push_back(CannotWrite(name.empty() ? fs::path(path) : name, error).text);
    }
    void SaveState() override {}
    void SetOscWriteFailed() override {}
    LocIntervalLists IntervalLists() override { return view_.IntervalLists(); }
    // The recording's marker texts, as its reading has found them by the file's end.
    std::vector<std::u16string> MarkerTexts() override
    {
        std::vector<std::u16string> texts;
        texts.reserve(markers_.size());
        for (std::size_t n = 0; n < markers_.size(); ++n)
            texts.push_back(plat::toUtf16(markers_.At(n)));
        return texts;
    }
    void FeedSyncView(const std::vector<TAG_EV_DATA_OUT>&) override {}
    std::vector<fs::path> RunSources() override { return {source_}; }
    // As the recording says, as the main window takes it from the file it opens.
    bool RecordGain() override { return recordGain_; }

private:
    // The kernel tells why in its box only: the image written once more at the end of the
    // file it was cut short in (a cut file is never kept) meets the same cause, a full disk
    // or a size limit, which the line then names.
    std::string WhyNotWritten(const fs::path& cut) const
    {
        const CConfigMan* config = kernel_.GetConfigMan();
        if (config == nullptr)
            return {};
        const std::vector<std::uint8_t> image = config->GetImage();
        try {
            BinaryFile file(cut, BinaryFile::Mode::Append);
            file.write(image.data(), image.size());
            file.flush();
        } catch (const FileError& error) {
            return ": " + (error.osError() != 0 ? std::string(std::strerror(error.osError())) : std::string(error.what()));
        }
        return {};
    }

    CKernelHeadHost heads_;
    CKernel& kernel_;
    CKernelLocView& view_;
    fs::path source_;
    bool recordGain_;
    const CMarkerTexts& markers_;
    const OutputsBeside& files_;
};

// Hands the manager the groups read from the file, without a dialog.
class Records final : public ILocConfigEditor {
public:
    explicit Records(std::vector<TAG_LOC_GROUP> groups) : groups_(std::move(groups)) {}
    bool Edit(LocConfiguration&) override { return false; }
    bool Load(const std::string& path, LocConfiguration& config) override
    {
        config.fileName = path;
        for (const TAG_LOC_GROUP& g : groups_)
            config.records.push_back({g, 1, 1});
        return true;
    }
    bool WriteNew(const std::string&, const LocConfiguration&) override { return false; }

private:
    std::vector<TAG_LOC_GROUP> groups_;
};

// The files the run reads.
std::vector<fs::path> Inputs(const LocateFile::Options& options)
{
    std::vector<fs::path> inputs{options.lfg, options.data};
    if (!options.config.empty())
        inputs.push_back(options.config);
    return inputs;
}

TAG_FILE_HDR ReadHeader(BinaryFile& file, const fs::path& path)
{
    TAG_FILE_HDR header{};
    if (file.read(&header, sizeof header) != sizeof header)
        throw Failure{path.string() + ": shorter than its header"};
    return header;
}

std::vector<TAG_LOC_GROUP> ReadScheme(const fs::path& path, std::uint32_t channels)
{
    BinaryFile file(path, BinaryFile::Mode::Read);
    const TAG_FILE_HDR header = ReadHeader(file, path);
    const TAG_FILE_HDR expected = LfgFile::MakeHeader(0, 0);
    if (header.signature != expected.signature || header.fileType != expected.fileType)
        throw Failure{path.string() + ": not a location configuration file"};
    if (header.version != LfgFile::kVersion || header.subVersion > LfgFile::kSubVersion)
        throw Failure{path.string() + ": a location configuration version this program does not read"};
    const std::uint64_t rest = file.remaining();
    if (rest > kMaxLfgBody)
        throw Failure{path.string() + ": damaged location configuration"};
    std::vector<std::uint8_t> body(static_cast<std::size_t>(rest));
    file.readExact(body.data(), body.size());
    LfgFile::ReadOptions options;
    options.channelCount = channels;
    LfgFile::Content content;
    if (!LfgFile::ParseBody(body.data(), body.size(), header.subVersion, options, &content))
        throw Failure{path.string() + ": damaged location configuration"};
    if (content.groups.empty())
        throw Failure{path.string() + ": the configuration has no groups"};
    if (content.inaccessibleChannels)
        throw Failure{path.string() + ": the configuration uses channels the data file does not have"};
    return content.groups;
}

// Every group whose "Save in file" is on writes its located events into the output folder,
// under its own file name, first beside it. A name that is one of the files read, or a file
// there that is no data file, is not to be replaced. The names, empty for a group that saves
// none.
std::vector<fs::path> DirectOutputs(std::vector<TAG_LOC_GROUP>& groups, const fs::path& out,
                                    const std::vector<fs::path>& inputs, OutputsBeside& files)
{
    std::vector<fs::path> names(groups.size());
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (groups[i].WriteFile == 0)
            continue;
        // Names written on other systems may carry backslashes.
        const std::string& given = groups[i].OutputFile;
        const std::size_t slash = given.find_last_of("/\\");
        fs::path name = slash == std::string::npos ? given : given.substr(slash + 1);
        if (name.empty() || name == "." || name == "..")
            name = "group " + std::to_string(i + 1) + ".qrd";
        const fs::path file = out / name;
        if (std::find(names.begin(), names.end(), file) != names.end())
            throw Failure{file.string() + ": named by two groups"};
        if (OutputFileGuard::IsOneOf(file, inputs))
            throw Failure{file.string() + ": one of the files read, not to be replaced"};
        // A program's live group file: replaced, its measurement would go on into a file
        // no longer on the disk.
        if (BinaryFile::IsRecordedInto(file))
            throw CannotWrite(file, FileError(FileError::sharingViolation, EAGAIN, file));
        if (CLocOutputFile::IsForeignFile(file))
            throw Failure{file.string() + ": not a data file, not to be replaced"};
        names[i] = file;
        try {
            groups[i].OutputFile = files.Add(file).string();
        } catch (const FileError& error) {
            throw CannotWrite(file, error);
        }
    }
    return names;
}

// The first box the kernel has shown, on one line; empty when none. A box from another thread
// than the messenger's reaches the prompt through the messenger's queue, served in order.
std::string FirstBox(plat::LoopMessenger& messenger, const plat::ScriptedPrompt& prompt)
{
    const auto served = std::make_shared<std::atomic<bool>>(false);
    messenger.postCall([served] { *served = true; });
    messenger.waitPumping([&served] { return served->load(); }, kBoxesWaitMs);
    const std::vector<plat::ScriptedPrompt::Question> boxes = prompt.questions();
    if (boxes.empty())
        return {};
    std::string line;
    for (char c : boxes.front().text) {
        const bool space = c == '\n' || c == '\r' || c == ' ' || c == '\t';
        if (!space)
            line += c;
        else if (!line.empty() && line.back() != ' ')
            line += ' ';
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

// A recording its program left before Stop is located as far as its records reach, and said
// to be such, as its header dialog says it: its head holds no stop time and no pulses sum.
std::string NotClosedLine(const fs::path& data, const TAG_MEAS_HEADER& measurement)
{
    if (!MeasHeaderTexts::NotClosed(measurement, PathUtf8(data)))
        return {};
    std::string line = data.string() + ": " + MeasHeaderTexts::NotClosedText();
    if (const auto hits = RecordedHits::Count(data))
        line += "; it holds " + std::to_string(*hits) + " hit records";
    return line;
}

LocateFile::Report Replay(const LocateFile::Options& options)
{
    plat::LoopMessenger messenger;
    plat::ScriptedPrompt prompt(plat::IDNO);
    BinaryFile data(options.data, BinaryFile::Mode::Read);
    const CMsgMan messages(sorvikStrings(), &prompt);
    CFileHeadReader::DataFileHead head;
    std::int32_t recordGain = 0;
    switch (CFileHeadReader::ReadDataFileHead(data, CFileHeaderChecker(messages), head, &recordGain)) {
    case CFileHeadReader::Result::Ok: break;
    case CFileHeadReader::Result::Truncated: throw Failure{options.data.string() + ": shorter than its heads"};
    case CFileHeadReader::Result::ImageCut:
        throw Failure{options.data.string() + ": cut short inside its configuration image"};
    case CFileHeadReader::Result::Refused: throw Failure{options.data.string() + ": not a data file this program reads"};
    case CFileHeadReader::Result::BadImage:
        throw Failure{options.data.string() + ": its configuration image cannot be read"};
    }
    const TAG_MEAS_HEADER measurement = head.measHeader;

    // On the program's configuration, when given, the files carry its settings in their heads
    // as the program's own replay writes them; else the recording's alone.
    KernelFactory::Options ko;
    ko.messenger = &messenger;
    ko.prompt = &prompt;
    ko.currentFolder = options.config.empty() ? options.out : options.config.parent_path();
    KernelFactory factory(ko);
    // The kernel's boxes reach the prompt on the messenger's thread: it stops before the
    // kernel and the prompt go, however the replay ends, so no box comes after them.
    const struct StopMessenger {
        plat::LoopMessenger& messenger;
        ~StopMessenger() { messenger.stop(); }
    } stopMessenger{messenger};
    CKernel& kernel = factory.Kernel();
    if (kernel.InitKernel(1, options.config.empty() ? options.out / "locate-file.cfg" : options.config, "") != 1)
        throw Failure{"the kernel did not start"};
    // The kernel starts on the defaults when it refuses the configuration, after its box.
    if (!options.config.empty())
        if (const std::string refused = FirstBox(messenger, prompt); !refused.empty())
            throw Failure{options.config.string() + ": the configuration cannot be read: " + refused};
    data.seek(head.image.offset);
    if (kernel.DoOpenConfigData(&data, 0, 0) != 1)
        throw Failure{options.data.string() + ": its configuration image cannot be read"};
    // The files' heads name the controller the recording was made with, as the main window's
    // review of the file names it.
    kernel.tolmar_set_hard_version(head.fileHeader.controllerVersion);
    if (COrvaneHard* hard = kernel.GetHardPtr())
        hard->SetFileContrVersion(head.fileHeader.controllerVersion);
    data.seek(head.firstRecord);
    kernel.GetDataManPtr()->ResizeArrays();
    CKernelLocView view(kernel);

    std::vector<TAG_LOC_GROUP> groups = ReadScheme(options.lfg, view.H_GetMaxChannel());
    OutputsBeside files;
    const std::vector<fs::path> names = DirectOutputs(groups, options.out, Inputs(options), files);
    Windows windows;
    Host host;
    // The recording's time markers, each given its text from the records after its last hit,
    // as the main window keeps them when it opens the file.
    CMarkerTexts markers;
    Output output(kernel, view, options.data, recordGain != 0, markers, files);
    CLocalMan manager(view, windows, host, prompt);
    manager.SetOutputHost(&output);
    Records records(groups);
    if (!manager.OpenLocation(records, options.lfg.string(), false) || manager.GroupCount() != groups.size())
        throw Failure{options.lfg.string() + ": a group of the configuration cannot be built"};

    LocateFile::Report report;
    report.notClosed = NotClosedLine(options.data, measurement);
    report.groups.resize(groups.size());
    std::vector<std::vector<std::uint32_t>> channels(groups.size());
    for (std::uint32_t i = 0; i < groups.size(); ++i) {
        report.groups[i].name = groups[i].Name;
        report.groups[i].file = names[i];
        channels[i] = manager.GetChannelList(i);
    }
    CLocNotifyHandler::Frame hooks;
    hooks.measHeader = [&measurement] { return measurement; };
    CLocNotifyHandler handler(manager, view, std::move(hooks));
    const auto target = messenger.createTarget(
        [&](std::uint32_t msg, plat::Messenger::WParam code, plat::Messenger::LParam value) {
            if (msg != WM_KERNEL_NOTIFY)
                return plat::Messenger::LResult(0);
            if (code == KN_SENDMARKER) {
                markers.AddEmpty();
                return plat::Messenger::LResult(1);
            }
            // The interval's hits as each group is about to take them.
            if (code == KN_READYNEW || code == KN_STOPLOC)
                for (std::size_t i = 0; i < channels.size(); ++i)
                    for (std::uint32_t c : channels[i]) {
                        std::uint32_t n = 0;
                        view.D_GetEvData(c, &n);
                        report.groups[i].hitsRead += n;
                    }
            handler.OnKernelNotify(std::uint32_t(code), std::uintptr_t(value));
            return plat::Messenger::LResult(1);
        });
    kernel.SetNotifyWnd(target, WM_KERNEL_NOTIFY);
    // A recording whose hits carry the gain each was measured at (its head says so) has their
    // amplitudes reckoned with that gain, as the main window reckons them live and on review:
    // a gain changed during the measurement (a noise test's) is not in its configuration.
    kernel.m_bRecordGain = recordGain != 0 ? 1 : 0;
    kernel.m_bLoading = 1;
    // Read whole, as the main window reads a file for its result only: no interval waits for
    // the recording's own time, so the run lasts as long as the groups take to locate it.
    kernel.m_bResultOnlyK = 1;
    const int loaded = kernel.D_LoadData(&data, 1, 0, &markers, measurement.locContentFlags);
    kernel.m_bLoading = 0;
    kernel.SetNotifyWnd(0, WM_KERNEL_NOTIFY);
    messenger.destroyTarget(target);
    if (loaded != 1)
        throw Failure{options.data.string() + ": the data cannot be read"};
    if (!output.errors.empty())
        throw Failure{output.errors.front()};
    for (std::size_t i = 0; i < groups.size(); ++i)
        report.groups[i].eventsLocated = i < windows.sinks.size() && windows.sinks[i] ? windows.sinks[i]->events : 0;
    manager.DeleteGroups();
    try {
        files.PutInPlace();
    } catch (const FileError& error) {
        throw CannotWrite(error.path(), error);
    }
    report.ok = true;
    return report;
}

} // namespace

std::string LocateFile::Report::Summary() const
{
    std::string text = notClosed.empty() ? std::string() : notClosed + "\n";
    for (const Group& g : groups)
        text += g.name + ": " + std::to_string(g.hitsRead) + " hits read, " + std::to_string(g.eventsLocated) +
                " events located, " + (g.file.empty() ? std::string("no file") : g.file.string()) + "\n";
    return text;
}

LocateFile::Report LocateFile::Run(const Options& options)
{
    try {
        for (const fs::path& p : Inputs(options))
            if (!fs::is_regular_file(p))
                throw Failure{p.string() + ": no such file"};
        std::error_code ec;
        fs::create_directories(options.out, ec);
        if (!fs::is_directory(options.out))
            throw Failure{options.out.string() + ": the output folder cannot be made"};
        return Replay(options);
    } catch (const Failure& f) {
        Report report;
        report.error = f.text;
        return report;
    } catch (const FileError& e) {
        Report report;
        report.error = e.what();
        return report;
    }
}
