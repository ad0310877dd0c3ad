/*
 * Keeps the model of the measuring hardware: the boards, their channels with one settings record
 * per profile, and the system settings. Readers take the current table snapshot without a lock,
 * while a writer copies it under m_writeLock, changes the copy and publishes it whole. Stored
 * configuration blocks fill the model first; the start-up later rebuilds the channels from the
 * boards it found and carries known settings over. A data file can take the place of the live
 * model, which is put aside and brought back afterwards. Windows are told of new channels after
 * the writer lock is released.
 */
#include "kernel/hardware/COrvaneHard.h"

#include "common/CfgText.h"
#include "kernel/hardware/IConfigBlocks.h"
#include "kernel/hardware/IDeviceApi.h"
#include "kernel/hardware/IHardLog.h"
#include "kernel/hardware/IHardwareHost.h"
#include "kernel/hardware/NetDeviceRecord.h"
#include "kernel/hardware/OscInputRates.h"
#include "platform/Format.h"
#include "platform/Utf.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace {

// String-table entries the model uses.
constexpr std::uint32_t kStrParamName1 = 20220;
constexpr std::uint32_t kStrProgramLaunching = 35;
constexpr std::uint32_t kStrLoadingSettings = 36;
constexpr std::uint32_t kStrFilterNotFound = 20007;
constexpr std::uint32_t kStrRatesRepaired = 29411;
constexpr std::uint32_t kStrRateRepaired = 29412;
// The box names this many repaired inputs; the report file has them all.
constexpr std::size_t kRepairsShown = 8;
// A network device's connection state when none was asked for.
constexpr std::int32_t kNetDeviceClosed = 1;

constexpr std::uint32_t kServiceRecordSize = HardConfigBlocks::kServiceRecordSize;
constexpr std::uint32_t kServicePerBoard = HardConfigBlocks::kServicePerBoard;

// Topology generations count on across every model of the process.
std::atomic<std::uint64_t> g_topologyGenerations{0};

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction

COrvaneHard::COrvaneHard(IHardwareHost& host, IConfigBlocks& store, IDeviceApi& device, IHardLog& log)
    : m_host(host), m_store(store), m_blocks(store), m_device(device), m_log(log), m_boardAck(device)
{
    // An empty table is published before anything else, so Topology() never returns null and its
    // callers can use the result without a test. SetSystemDefaults asks the host for strings, so
    // the host must already be able to answer while the model is being constructed.
    m_topology.store(std::make_shared<const HardTopology>());
    m_topologyGeneration.store(++g_topologyGenerations, std::memory_order_release);
    SetSystemDefaults();
}

COrvaneHard::~COrvaneHard() = default;

// Gives at least 1, also when the host reports 0 or a negative number.
int COrvaneHard::OscGroupCount() const
{
    const int groups = m_host.GetOscGroupCount();
    return groups > 0 ? groups : 1;
}

// The names are fetched before the lock is taken, so the host is not called while m_systemLock is
// held.
void COrvaneHard::SetSystemDefaults()
{
    std::u16string names[4];
    for (int i = 0; i < 4; ++i)
        names[i] = plat::toUtf16(m_host.LoadString(kStrParamName1 + i));
    std::lock_guard lock(m_systemLock);
    // Fields that are not set below keep the value SystemSettings starts with.
    m_system = SystemSettings{};
    for (int i = 0; i < 4; ++i)
        WriteCfgText(names[i].c_str(), m_system.paramNames[i], 256);
    m_system.pageSize = 1000;
    m_system.din = 1000;
    m_system.numbering = 0;
    m_system.separator = '/';
    m_system.separator2 = '-';
    m_system.autoSaveCfg = 1;
    m_system.oscAutoScale = 0;
    m_system.general1048 = 0;
    m_system.onlineSpectrum = 1;
    m_system.general1056 = 1;
    m_system.totalColour = 255;
    m_system.infoTimeout = 1000;
    m_system.general1094 = 1000;
}

// ---------------------------------------------------------------------------------------------
// Publishing the tables

std::shared_ptr<const HardTopology> COrvaneHard::Topology() const
{
    // The tables in a returned snapshot do not change any more, but the channel objects are shared
    // between snapshots and their records can. Take one snapshot for a whole operation, because
    // two calls may return different tables.
    return m_topology.load();
}

// The tables are copied and the channel objects are shared with the original. The caller must hold
// m_writeLock from here until publish(), or a change published by another writer in between is
// lost.
std::shared_ptr<HardTopology> COrvaneHard::copyTopology() const
{
    return std::make_shared<HardTopology>(*m_topology.load());
}

void COrvaneHard::publish(std::shared_ptr<HardTopology> topology)
{
    // The table goes out before its number. Whoever sees the new generation then finds the new
    // table or a later one; the other way round, a reader could file the old table under the new
    // number.
    m_topology.store(std::move(topology));
    m_topologyGeneration.store(++g_topologyGenerations, std::memory_order_release);
}

// To be called with m_writeLock released, since the host passes this on to windows that may call
// back into the model.
void COrvaneHard::updateMaxChan(int mode)
{
    RefreshThresholdArrays();
    m_host.H_UpdateMaxChan(mode);
}

// The vectors run in parallel, one entry per board at the same position. The channels are not
// touched here: RebuildChannels has to follow for them to match the new boards.
void COrvaneHard::SetBoardTables(const std::vector<std::uint16_t>& addresses, const std::vector<std::uint32_t>& names,
                                 const std::vector<std::uint32_t>& channelCounts,
                                 const std::vector<std::uint16_t>& kinds, const std::vector<std::uint32_t>& flags,
                                 const std::vector<std::uint32_t>& filterStates)
{
    std::lock_guard lock(m_writeLock);
    auto t = copyTopology();
    t->boardAddresses = addresses;
    t->boardNames = names;
    t->boardChannels = channelCounts;
    t->boardKinds = kinds;
    t->boardFlags = flags;
    publish(std::move(t));
    // The filter states live outside the snapshot, so they can change without a new table being
    // published.
    m_filterBanks.SetStates(filterStates);
}

std::vector<std::uint32_t> COrvaneHard::BoardFilterStates() const
{
    return m_filterBanks.States();
}

// ---------------------------------------------------------------------------------------------
// Configuration blocks

bool COrvaneHard::readSystemBlock()
{
    // Read into a local first, so that a failed read leaves the settings in force and the lock is
    // not held while reading.
    SystemSettings fresh{};
    if (!m_blocks.ReadSystem(&fresh))
        return false;
    std::lock_guard lock(m_systemLock);
    m_system = fresh;
    return true;
}

SystemSettings COrvaneHard::SystemCopy() const
{
    std::lock_guard lock(m_systemLock);
    return m_system;
}

// A stored block may hold 0 for these waits, and 0 is replaced by the same 1000 that
// SetSystemDefaults uses. It has to run after each reading of the system block.
void COrvaneHard::fixGeneralTimeouts()
{
    std::lock_guard lock(m_systemLock);
    if (m_system.infoTimeout == 0)
        m_system.infoTimeout = 1000;
    if (m_system.general1094 == 0)
        m_system.general1094 = 1000;
}

void COrvaneHard::loadNetDevices()
{
    m_netDevices = m_blocks.ReadNetDevices();
}

void COrvaneHard::loadService()
{
    std::vector<std::uint8_t> bytes;
    if (m_blocks.ReadService(bytes)) {
        // Size the service settings first, then copy no more than they hold.
        m_host.InitServ(static_cast<std::uint32_t>(bytes.size() / kServicePerBoard), 0);
        // If the service settings have room for 4 records and the block holds 6, the first 4 are
        // copied.
        const std::size_t capacity = static_cast<std::size_t>(m_host.GetMaxServ()) * kServiceRecordSize;
        const std::size_t size = std::min(bytes.size(), capacity);
        if (size != 0)
            m_host.SetServiceSettings(bytes.data(), size);
    } else {
        // Without a stored block the size follows the boards the model knows at this moment.
        m_host.InitServ(GetMaxBoard(), 1);
    }
}

// The profiles are read before InitService, which needs their count to cut the module block into
// channels. A missing system block is replaced by the defaults here, while OpenConfig keeps the
// settings in force.
int COrvaneHard::InitHardware()
{
    {
        std::lock_guard lock(m_writeLock);
        LoadProfileCfg(1, nullptr, nullptr);
        InitService(0);
        loadNetDevices();
        LoadExportData();
        if (!readSystemBlock())
            SetSystemDefaults();
        fixGeneralTimeouts();
        m_log.OpenReport(kStrProgramLaunching);
        m_blocks.ReadAdditional(m_additional, true);
    }
    // The windows hear of the channel count once nothing is locked.
    updateMaxChan(1);
    tellRateRepairs();
    return 1;
}

// The list is swapped out under the lock, so each repair is told once and the box appears with
// nothing locked. With 10 repairs the report gets all 10 lines, and the box names 8 and closes
// with one line of dots.
void COrvaneHard::tellRateRepairs()
{
    std::vector<OscInputRates::Repair> repairs;
    {
        std::lock_guard lock(m_writeLock);
        repairs.swap(m_rateRepairs);
    }
    if (repairs.empty())
        return;
    std::string text = m_host.LoadString(kStrRatesRepaired);
    WriteReportStr(text, 0);
    for (std::size_t i = 0; i < repairs.size(); ++i) {
        const OscInputRates::Repair& r = repairs[i];
        // Channels and inputs are stored from 0 and shown from 1.
        const std::string line = plat::format(m_host.LoadString(kStrRateRepaired), r.channel + 1, r.input + 1, r.was, r.now);
        WriteReportStr(line, 0);
        if (i < kRepairsShown)
            text += "\n" + line;
        else if (i == kRepairsShown)
            text += "\n...";
    }
    m_host.ShowError(text);
}

// Builds the channels and the board counts and names from the stored module block. The result is
// 0, with the published table unchanged, if there is no block or it does not fit the profiles; the
// caller decides what to show then. The service settings are loaded in either case.
int COrvaneHard::InitService(int deleteOld)
{
    (void)deleteOld; // Channel objects are shared: the saved tables keep theirs alive.
    std::lock_guard lock(m_writeLock);
    loadService();

    std::vector<std::uint8_t> block;
    if (!m_blocks.ReadModules(block))
        return 0;
    const std::uint32_t profiles = m_profileCount;
    // A module takes one record per profile, so with 3 profiles the block must hold a multiple of
    // 3 records. The test for 0 profiles stands before the remainder, which would otherwise divide
    // by zero.
    const std::size_t stride = static_cast<std::size_t>(profiles) * CHANNEL_CFG_SIZE;
    // Block 1 is cut by the profile count of block 251: both must agree, or neither is used.
    if (m_profilesRefused || profiles == 0 || block.size() % stride != 0) {
        WriteReportStr("Channel settings block does not match the profiles block; not loaded.", 0);
        return 0;
    }
    // The repairs are only collected here, under the lock. The public callers tell them through
    // tellRateRepairs once it is released.
    const auto repairs = OscInputRates::RepairBlock(block, profiles);
    m_rateRepairs.insert(m_rateRepairs.end(), repairs.begin(), repairs.end());

    auto t = copyTopology();
    t->channels = HardConfigBlocks::ModulesFromBlock(this, block, profiles, m_curProfile);
    t->boardChannels.clear();
    t->boardNames.clear();
    // The boards are derived from their modules. The first module with a new name adds a board
    // with count 1, and each later one sets the count to its own number: modules 1, 2 and 3 give
    // 3. This relies on a board's modules standing in ascending order.
    for (const auto& module : t->channels) {
        const TAG_CHANNEL_CFG& r = module->Cur();
        const auto it = std::find(t->boardNames.begin(), t->boardNames.end(), r.boardName);
        if (it != t->boardNames.end())
            t->boardChannels[static_cast<std::size_t>(it - t->boardNames.begin())] = r.moduleNumber;
        else {
            t->boardChannels.push_back(1);
            t->boardNames.push_back(r.boardName);
        }
    }
    publish(std::move(t));
    return 1;
}

void COrvaneHard::RebuildChannels(std::uint32_t channelCount)
{
    rebuildChannels(channelCount);
    // The start-up worker calls this: the kernel's arrays and the windows follow once the
    // writer lock is released.
    updateMaxChan(0);
}

// Makes one channel for each module of the boards found. Its settings come from the live channel
// of the same module, failing that from the stored block, and failing that from the defaults. The
// new list replaces the old one in a single publish.
void COrvaneHard::rebuildChannels(std::uint32_t channelCount)
{
    std::lock_guard lock(m_writeLock);
    const auto live = Topology();
    std::vector<std::shared_ptr<CHardModule>> fromBlock;
    std::vector<std::uint8_t> block;
    if (m_blocks.ReadModules(block) && !m_profilesRefused) {
        // Told when the configuration was read: only the records are put right here.
        OscInputRates::RepairBlock(block, m_profileCount);
        fromBlock = HardConfigBlocks::ModulesFromBlock(this, block, m_profileCount, m_curProfile);
    }
    const std::vector<std::uint32_t> filterStates = BoardFilterStates();

    // The record counts must agree as well as the module, because LoadRecords gets a bare pointer
    // without a length and the source must hold as many records as the new channel takes.
    auto takeFrom = [](const std::vector<std::shared_ptr<CHardModule>>& list, const CHardModule& fresh) {
        for (const auto& candidate : list)
            if (candidate && candidate->SameModule(fresh) && candidate->RecordCount() == fresh.RecordCount())
                return candidate;
        return std::shared_ptr<CHardModule>();
    };

    std::vector<std::shared_ptr<CHardModule>> created;
    // The tables may differ in length, for instance when the filter states lag behind, so only
    // boards present in all of them are built.
    const std::size_t boards = std::min({live->boardChannels.size(), live->boardAddresses.size(),
                                         live->boardNames.size(), live->boardKinds.size(), filterStates.size()});
    for (std::size_t i = 0; i < boards; ++i) {
        const std::uint32_t address = live->boardAddresses[i];
        const std::uint32_t name = live->boardNames[i];
        const std::uint16_t kind = live->boardKinds[i];
        const auto flags = static_cast<std::uint16_t>(filterStates[i]);
        // Module numbers start at 1 and fill the lower half of the device id: board address 3 with
        // two modules gives 0x00030001 and 0x00030002. The limit of 0xFFFF keeps the number from
        // running into the address.
        for (std::uint32_t k = 1; k <= live->boardChannels[i] && k <= 0xFFFF; ++k) {
            auto fresh = std::make_shared<CHardModule>(this, static_cast<std::int32_t>(created.size()),
                                                       m_profileCount, m_curProfile, (address << 16) | k, name,
                                                       kind, flags);
            auto source = takeFrom(live->channels, *fresh);
            if (!source)
                source = takeFrom(fromBlock, *fresh);
            if (source)
                fresh->LoadRecords(reinterpret_cast<const std::uint8_t*>(source->Records().data()), name, kind,
                                   flags, true);
            else
                fresh->SetDefaults();
            created.push_back(std::move(fresh));
        }
    }
    // Board name, then module number; the sort is stable, as the exchange sort it replaces.
    std::stable_sort(created.begin(), created.end(), [](const auto& a, const auto& b) {
        if (a->Cur().boardName != b->Cur().boardName)
            return a->Cur().boardName < b->Cur().boardName;
        return a->First().moduleNumber < b->First().moduleNumber;
    });
    // The indexes given at construction followed the order of the boards. They are given again
    // after the sort, so that a channel's index equals its position in the list, which is how
    // GetModule finds it.
    for (std::size_t i = 0; i < created.size(); ++i)
        created[i]->SetIndex(static_cast<std::int32_t>(i));
    // The announced count is only compared. A difference goes into the report, and the boards'
    // tables decide.
    if (created.size() != channelCount)
        WriteReportStr("Channel count " + std::to_string(channelCount) + " differs from the boards' " +
                           std::to_string(created.size()) + "; the boards' count is used.",
                       0);
    auto t = copyTopology();
    t->channels = std::move(created);
    publish(std::move(t));
}

// Replaces the live configuration by the stored one. If the modules cannot be loaded, the channels
// and the board counts and names are emptied, so that channels of the previous configuration do
// not stay on show. Each loaded channel then gets the default filter bank of its board kind.
int COrvaneHard::OpenConfig()
{
    bool namesRead = false;
    {
        std::lock_guard lock(m_writeLock);
        LoadProfileCfg(1, nullptr, nullptr);
        if (!InitService(0)) {
            auto t = copyTopology();
            t->channels.clear();
            t->boardChannels.clear();
            t->boardNames.clear();
            publish(std::move(t));
        }
        LoadExportData();
        namesRead = readSystemBlock();
        fixGeneralTimeouts();
        m_log.OpenReport(kStrLoadingSettings);
        m_blocks.ReadAdditional(m_additional, false);
        // The snapshot is held by the loop's own variable. Iterating over Topology()->channels
        // directly could leave the loop in a table that has already been freed.
        for (const auto topology = Topology(); const auto& module : topology->channels)
            m_device.Pelkor_SetFilterBank(module->DeviceId(),
                                          static_cast<std::int32_t>(GetDefaultFilterBank(module->Cur().boardKind)));
    }
    // The windows hear of it once nothing is locked: their handlers may call back.
    if (namesRead)
        for (int i = 0; i < 4; ++i)
            m_host.N_UpdateNamePar(i);
    updateMaxChan(1);
    RefreshScales();
    m_host.ClearMeasurementFlag();
    tellRateRepairs();
    return 1;
}

// Shows a received configuration in place of the live one. With keep at 0 the live model is put
// aside first; any other value leaves alone what was put aside, so a second file can replace the
// first. Repairs are told even when the opening fails, and RestoreChannels brings the live model
// back in that case too.
int COrvaneHard::OpenConfigData(int keep, int withSystem)
{
    bool namesRead = false;
    const bool opened = openConfigData(keep, withSystem, &namesRead);
    tellRateRepairs();
    if (!opened)
        return 0;
    // The windows hear of it once nothing is locked: their handlers may call back.
    if (namesRead)
        for (int i = 0; i < 4; ++i)
            m_host.N_UpdateNamePar(i);
    updateMaxChan(1);
    RefreshScales();
    RefreshThresholdArrays();
    return 1;
}

bool COrvaneHard::openConfigData(int keep, int withSystem, bool* namesRead)
{
    std::lock_guard lock(m_writeLock);
    if (keep == 0) {
        // Holding the snapshot keeps the live channel objects alive while the file's channels are
        // shown.
        m_saved = Topology();
        m_savedProfiles = m_profiles;
        m_haveSaved = true;
    }
    LoadProfileCfg(1, nullptr, nullptr);
    if (!InitService(keep))
        return false;
    if (withSystem) {
        // A received file never chooses where the kernel writes its report: the live report
        // switch and path stay whatever the file says.
        const std::uint32_t reportOn = m_system.reportOn;
        std::uint8_t reportPath[256];
        std::memcpy(reportPath, m_system.reportPath, sizeof reportPath);
        if (readSystemBlock()) {
            std::lock_guard systemLock(m_systemLock);
            m_system.reportOn = reportOn;
            std::memcpy(m_system.reportPath, reportPath, sizeof reportPath);
            *namesRead = true;
        }
        m_log.OpenReport(kStrLoadingSettings);
        fixGeneralTimeouts();
    }
    // A data file's values go into a member of their own. m_additional, which SaveConfigBlocks
    // writes, keeps the live ones.
    m_blocks.ReadAdditional(m_dataFileAdditional, false);
    return true;
}

// Ends the showing of a file. Channels, counts and names come from the model put aside, because
// these are what loading a file replaces. Addresses, kinds and flags stay as the current snapshot
// has them.
void COrvaneHard::RestoreChannels()
{
    std::unique_lock lock(m_writeLock);
    // Nothing put aside: the live model is already shown.
    if (!m_haveSaved)
        return;
    m_profiles = m_savedProfiles;
    // A model without profiles works with a single record per channel, so the count falls back to
    // 1 and the current profile to 0.
    m_profileCount = m_profiles ? m_profiles->Count() : 1;
    m_curProfile = m_profiles ? m_profiles->Current() : 0;
    m_profilesRefused = false;
    auto t = copyTopology();
    t->channels = m_saved->channels;
    t->boardChannels = m_saved->boardChannels;
    t->boardNames = m_saved->boardNames;
    publish(std::move(t));
    m_saved.reset();
    m_savedProfiles.reset();
    m_haveSaved = false;
    // Released by hand before the windows are told, since their handlers may call back into the
    // model.
    lock.unlock();
    updateMaxChan(1);
}

// Notes what is needed to show the present file again, and is empty if no file is shown. It has to
// be called before RestoreChannels, which drops the model put aside and with it half of this
// information.
std::optional<COrvaneHard::ShownFile> COrvaneHard::KeepShownFile() const
{
    std::lock_guard lock(m_writeLock);
    if (!m_haveSaved)
        return std::nullopt;
    ShownFile file;
    file.shown = Topology();
    file.live = m_saved;
    file.profiles = m_profiles;
    file.liveProfiles = m_savedProfiles;
    file.profileCount = m_profileCount;
    file.curProfile = m_curProfile;
    file.profilesRefused = m_profilesRefused;
    return file;
}

// The counterpart of RestoreChannels, for a value that KeepShownFile returned. The noted live
// model counts as put aside again, so a later RestoreChannels works as it did after the first
// opening.
void COrvaneHard::ShowFileAgain(const ShownFile& file)
{
    {
        std::lock_guard lock(m_writeLock);
        m_saved = file.live;
        m_savedProfiles = file.liveProfiles;
        m_haveSaved = true;
        m_profiles = file.profiles;
        m_profileCount = file.profileCount;
        m_curProfile = file.curProfile;
        m_profilesRefused = file.profilesRefused;
        // The file's channel objects were never touched while the live ones were shown.
        publish(std::make_shared<HardTopology>(*file.shown));
    }
    // The windows hear of it once nothing is locked: their handlers may call back.
    updateMaxChan(1);
    RefreshScales();
    RefreshThresholdArrays();
}

// Only the channel list is emptied and the board tables stay. Whoever still holds an older
// snapshot keeps its channels.
void COrvaneHard::DeleteChannels()
{
    std::lock_guard lock(m_writeLock);
    auto t = copyTopology();
    t->channels.clear();
    publish(std::move(t));
}

// The network devices as a configuration keeps them: without the state of this run's
// connections (connection keys, line numbers and device keys with the lowest of them, which the
// next start clears anyway, and the connection state), so that a configuration saved after a
// run equals the one it was opened from when nothing but the connections changed.
std::vector<std::uint8_t> COrvaneHard::StoredNetDevices(const std::vector<std::uint8_t>& table)
{
    std::vector<std::uint8_t> stored = table;
    // Only whole records are rewritten, and a shorter rest at the end stays as it is. Each record
    // is copied out and back because the byte buffer need not be aligned for the structure.
    for (std::size_t at = 0; at + NET_DEVICE_RECORD_SIZE <= stored.size(); at += NET_DEVICE_RECORD_SIZE) {
        NetDeviceRecord record{};
        std::memcpy(&record, stored.data() + at, sizeof record);
        record.connectionKey = 0;
        record.state = kNetDeviceClosed;
        record.lowestDeviceKey = 0;
        record.reserved14 = 0;
        std::memset(record.lineNumbers, 0, sizeof record.lineNumbers);
        std::memset(record.deviceKeys, 0, sizeof record.deviceKeys);
        std::memcpy(stored.data() + at, &record, sizeof record);
    }
    return stored;
}

// The lock is held across all blocks, so that they describe one state of the model.
// SaveHardWareCfg takes the same lock again from inside, so m_writeLock has to be one that its
// holder can take twice.
int COrvaneHard::SaveConfigBlocks()
{
    std::lock_guard lock(m_writeLock);
    const std::vector<std::uint8_t> devices = StoredNetDevices(m_netDevices);
    m_blocks.Store(CFG_BLOCK_NET_DEVICES, devices.data(), static_cast<std::uint32_t>(devices.size()));
    // The export block carries its own length in word 0, and that many bytes are stored.
    if (m_export)
        m_blocks.Store(CFG_BLOCK_EXPORT, m_export->data(), ExportBlock::Word(*m_export, 0));
    const SystemSettings system = SystemCopy();
    m_store.UpdateConfigBlock(CFG_BLOCK_SYSTEM, &system, sizeof system);
    m_store.UpdateConfigBlock(CFG_BLOCK_SYSTEM_EXT, &m_additional, sizeof m_additional);
    SaveHardWareCfg();
    std::vector<std::uint8_t> service;
    m_host.GetServiceSettings(service);
    // Brought to the full size for GetMaxServ() records: missing bytes become zero and surplus
    // ones are cut off. loadService works out the number of boards from the size of this block.
    service.resize(static_cast<std::size_t>(m_host.GetMaxServ()) * kServiceRecordSize);
    m_blocks.Store(CFG_BLOCK_SERVICE, service.data(), static_cast<std::uint32_t>(service.size()));
    return 1;
}

void COrvaneHard::SaveHardWareCfg()
{
    std::lock_guard lock(m_writeLock);
    std::size_t wanted = 0;
    // A refusal by StoreModules is passed on as a lack of memory, together with the size it filled
    // in.
    if (!m_blocks.StoreModules(Topology()->channels, m_profiles ? &*m_profiles : nullptr, &wanted))
        m_host.MemFailed("COrvaneHard::SaveHardWareCfg", wanted);
}

int COrvaneHard::GetImageChannelCount(std::uint32_t* channels, std::uint32_t* maxBoardAddress, double* din,
                                      std::uint32_t* pageSize, int fromImage)
{
    return m_blocks.ImageChannelCount(SystemCopy(), channels, maxBoardAddress, din, pageSize, fromImage);
}

int COrvaneHard::GetImageDeviceInfo(ImageDeviceInfo& info, bool withBoards, int fromImage)
{
    return m_blocks.ImageDevices(SystemCopy(), info, withBoards, fromImage);
}

// ---------------------------------------------------------------------------------------------
// Topology

std::uint32_t COrvaneHard::GetMaxChannel() const
{
    return Topology()->ChannelCount();
}

// Counts only boards that have channels: counts 4, 0 and 2 give 2. The result is therefore not the
// length of the board tables.
std::uint32_t COrvaneHard::GetMaxBoard() const
{
    const auto t = Topology();
    return static_cast<std::uint32_t>(
        std::count_if(t->boardChannels.begin(), t->boardChannels.end(), [](std::uint32_t c) { return c != 0; }));
}

// The result is null beyond the last channel. Otherwise it keeps the module alive for the caller,
// even if the table is replaced meanwhile.
std::shared_ptr<CHardModule> COrvaneHard::GetModule(std::uint32_t index) const
{
    const auto t = Topology();
    return index < t->channels.size() ? t->channels[index] : nullptr;
}

std::shared_ptr<CHardModule> COrvaneHard::FindModule(std::uint32_t deviceId) const
{
    for (const auto topology = Topology(); const auto& module : topology->channels)
        if (module->DeviceId() == deviceId)
            return module;
    return nullptr;
}

// Turns a board position and a module number, both from 1, into a channel index. Boards count by
// name, and boards of one name by position. With counts 2, 3 and names 20, 10, id 0x00010001 is
// the first module of board 1; the 3 channels of board 2 come before it, so the index is 3.
// Returns 0 on success and 1 on failure, with the index set to 0.
int COrvaneHard::ChannelFromDevice(std::uint32_t deviceId, std::uint32_t* index,
                                   const std::vector<std::uint32_t>* counts,
                                   const std::vector<std::uint32_t>* names) const
{
    const auto t = Topology();
    const std::vector<std::uint32_t>& c = counts ? *counts : t->boardChannels;
    const std::vector<std::uint32_t>& n = names ? *names : t->boardNames;
    const std::uint32_t upper = deviceId >> 16;
    const std::uint32_t lower = deviceId & 0xFFFF;
    const std::size_t boards = std::min(c.size(), n.size());
    std::uint32_t result = 0;
    int failed = 1;
    // A position of 0 is mapped to one past the last board, so the range check below turns it
    // away.
    const std::size_t position = upper != 0 ? upper - 1 : boards;
    // A module number beyond its board's count would name another board's channel.
    if (lower != 0 && position < boards && lower <= c[position]) {
        const std::size_t p = position;
        // Summed in 64 bits, so that the counts cannot wrap while they are added.
        std::uint64_t before = 0;
        for (std::size_t q = 0; q < boards; ++q)
            if (n[q] < n[p] || (n[q] == n[p] && q < p))
                before += c[q];
        result = static_cast<std::uint32_t>(lower + before - 1);
        failed = 0;
    }
    if (index)
        *index = result;
    return failed;
}

int COrvaneHard::ChannelFromAddress(std::uint32_t deviceId, std::uint32_t* index) const
{
    // The sender's board is found by its address: on the gateway path addresses are the
    // driver's device numbers, which are not board positions. Tables without addresses (no
    // start-up yet) take the address as the position, as the board path numbers them.
    const auto t = Topology();
    const std::uint32_t address = deviceId >> 16;
    std::uint32_t position1 = address;
    // With addresses 5 and 9, id 0x00090002 is looked up as 0x00020002. Address 7 leaves the
    // position at 0 and the call fails.
    if (!t->boardAddresses.empty()) {
        position1 = 0;
        for (std::size_t p = 0; p < t->boardAddresses.size(); ++p)
            if (address != 0 && t->boardAddresses[p] == address) {
                position1 = static_cast<std::uint32_t>(p + 1);
                break;
            }
    }
    // The position has to fit the upper half of the id passed on below, so anything beyond 16 bits
    // is refused like an unknown board.
    if (position1 == 0 || position1 > 0xFFFF) {
        if (index)
            *index = 0;
        return 1;
    }
    return ChannelFromDevice((position1 << 16) | (deviceId & 0xFFFF), index, nullptr, nullptr);
}

// The inverse of ChannelFromDevice, with the module number in out[0] and the board position in
// out[1], both from 1. With counts 2, 3 and names 20, 10, board 2 holds indexes 0 to 2, so index 3
// gives module 1 of board 1. Beyond the end the result is false and out names the last channel, or
// holds two zeros if there is none.
bool COrvaneHard::DeviceFromChannel(std::uint32_t index, std::uint32_t out[2],
                                    const std::vector<std::uint32_t>* counts,
                                    const std::vector<std::uint32_t>* names) const
{
    const auto t = Topology();
    const std::vector<std::uint32_t>& c = counts ? *counts : t->boardChannels;
    const std::vector<std::uint32_t>& n = names ? *names : t->boardNames;
    const std::size_t boards = std::min(c.size(), n.size());
    // Boards in channel order: by name, boards of one name by position. Every board is
    // visited once, so the walk ends for any index and any set of names.
    std::vector<std::size_t> order(boards);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&n](std::size_t a, std::size_t b) { return n[a] < n[b]; });
    std::uint64_t before = 0;
    out[0] = 0;
    out[1] = 0;
    for (std::size_t p : order) {
        // A board without channels is passed over, so it can never become the last channel that an
        // index too large is clamped to.
        if (c[p] == 0)
            continue;
        if (index < before + c[p]) {
            out[0] = static_cast<std::uint32_t>(index - before + 1);
            out[1] = static_cast<std::uint32_t>(p + 1);
            return true;
        }
        before += c[p];
        // Beyond the last channel: clamp to it.
        out[0] = c[p];
        out[1] = static_cast<std::uint32_t>(p + 1);
    }
    return false;
}

// The board address is expected in the lower half of the argument here, whereas ChannelFromAddress
// takes it from the upper half. An unknown address gives 0, like a board without channels.
std::uint32_t COrvaneHard::GetBoardChannels(std::uint32_t deviceId) const
{
    const std::uint32_t lower = deviceId & 0xFFFF;
    if (lower == 0)
        return 0;
    const auto t = Topology();
    for (std::size_t p = 0; p < t->boardAddresses.size(); ++p)
        if (t->boardAddresses[p] == lower)
            return p < t->boardChannels.size() ? t->boardChannels[p] : 0;
    return 0;
}

// Boards are counted from 1, and the value returned is the board's name. Position 0 or one beyond
// the table gives 0.
std::uint32_t COrvaneHard::GetModuleId(std::uint32_t n) const
{
    const auto t = Topology();
    return n != 0 && n <= t->boardNames.size() ? t->boardNames[n - 1] : 0;
}

// Tells how many boards have a smaller name: with names 30, 10 and 20, board 1 gives 2 and board 2
// gives 0. A number out of range also gives 0, so the caller has to check the range itself if that
// matters.
std::uint32_t COrvaneHard::GetModuleOrder(std::uint32_t n) const
{
    const auto t = Topology();
    if (n == 0 || n > t->boardNames.size())
        return 0;
    const std::uint32_t name = t->boardNames[n - 1];
    return static_cast<std::uint32_t>(
        std::count_if(t->boardNames.begin(), t->boardNames.end(), [name](std::uint32_t v) { return v < name; }));
}

// Returns the number of channels on the board that carries this channel and fills in whatever
// outputs the caller passed. An index out of range gives 0 and leaves all outputs untouched. The
// board is looked for by its name first.
std::uint32_t COrvaneHard::GetChanBoard(std::uint32_t index, std::uint16_t* address, std::uint16_t* module,
                                        std::int32_t* radio, std::uint32_t* name, std::uint16_t* kind) const
{
    const auto t = Topology();
    if (index >= t->channels.size())
        return 0;
    const CHardModule& m = *t->channels[index];
    if (address)
        *address = m.First().boardAddress;
    if (radio)
        *radio = m.First().radioNumber;
    if (name)
        *name = m.Cur().boardName;
    if (kind)
        *kind = m.Cur().boardKind;
    // With running numbering the module number is the channel's place among all channels,
    // otherwise its number on its own board. Channel index 4, second on its board, is shown as 5
    // or as 2.
    if (module)
        *module = m_system.numbering ? static_cast<std::uint16_t>(index + 1) : m.First().moduleNumber;
    auto at = [&t](std::size_t p) { return p < t->boardChannels.size() ? t->boardChannels[p] : 0u; };
    const std::uint32_t boardName = m.Cur().boardName;
    auto it = std::find(t->boardNames.begin(), t->boardNames.end(), boardName);
    if (it != t->boardNames.end())
        return at(static_cast<std::size_t>(it - t->boardNames.begin()));
    if (m_saved) {
        it = std::find(m_saved->boardNames.begin(), m_saved->boardNames.end(), boardName);
        if (it != m_saved->boardNames.end())
            return at(static_cast<std::size_t>(it - m_saved->boardNames.begin()));
    }
    const std::uint16_t boardAddress = m.Cur().boardAddress;
    // The last resort takes the board address as a position from 1; address 0 has no position and
    // gives 0.
    return boardAddress != 0 ? at(boardAddress - 1u) : 0;
}

// An index without a channel gives 0, even when both indexes are the same.
int COrvaneHard::IsBoardEqual(std::uint32_t i, std::uint32_t j) const
{
    const auto a = GetModule(i);
    const auto b = GetModule(j);
    return a && b && a->Cur().boardAddress == b->Cur().boardAddress ? 1 : 0;
}

// The first channel with this number wins. If there is none, the index is left as the caller set
// it, so the return value has to be looked at first.
int COrvaneHard::FindRadioModule(std::int32_t radio, std::uint32_t* index) const
{
    const auto t = Topology();
    for (std::size_t i = 0; i < t->channels.size(); ++i)
        if (t->channels[i]->First().radioNumber == radio) {
            if (index)
                *index = static_cast<std::uint32_t>(i);
            return 1;
        }
    return 0;
}

// The first channel's board kind stands for the whole system, and 0 means there are no channels.
std::uint16_t COrvaneHard::GetSystemType() const
{
    const auto module = GetModule(0);
    return module ? module->Cur().boardKind : 0;
}

int COrvaneHard::IsRadioModuleSystem() const
{
    for (const auto topology = Topology(); const auto& module : topology->channels)
        if (module->Cur().radioNumber != 0)
            return 1;
    return 0;
}

// A single board without flag 2 decides against it: flags 3 and 2 give 1, flags 3 and 1 give 0.
// With no boards the answer is 1.
int COrvaneHard::GetFastAbility() const
{
    const auto t = Topology();
    for (std::uint32_t flags : t->boardFlags)
        if (!(flags & 2))
            return 0;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// State and single modules

int COrvaneHard::GetSystemState() const
{
    if (!m_running)
        return 0;
    return m_paused ? 3 : 1;
}

// The test and the device call share one lock, so code that changes the recording state under
// m_sdoLock cannot come between them and leave an input armed after the recording has ended.
bool COrvaneHard::RearmOscInput(std::uint32_t deviceId, std::int32_t input)
{
    std::lock_guard held(m_sdoLock);
    if (m_sdoRecording.load() != 1)
        return false;
    m_device.Pelkor_OStartEx(deviceId, input);
    return true;
}

void COrvaneHard::SetRunning(bool running, bool paused)
{
    m_running = running;
    m_paused = paused;
}

// While a data file is shown this is the version stored with the file. Decisions about the
// attached boards have to use the driver's version, as the start-up does.
std::uint32_t COrvaneHard::GetContrVersion() const
{
    return m_host.IsDataFileShown() ? m_fileContrVersion.load() : m_driverVersion.load();
}

// The sum is narrowed to 16 bits, and a channel that does not exist gives 0.
std::int16_t COrvaneHard::GetTimeCorrection(std::uint32_t index) const
{
    const auto module = GetModule(index);
    if (!module)
        return 0;
    return static_cast<std::int16_t>(module->ModuleTimeOffset() + module->TimeCorrection());
}

// One snapshot serves the whole loop, so every module is handed the same channel list even if a
// new table is published meanwhile.
void COrvaneHard::ComputeTimeCorrections()
{
    const auto t = Topology();
    for (const auto& module : t->channels)
        module->ComputeTimeCorrection(t->channels);
}

void COrvaneHard::StopModule(std::uint32_t index)
{
    if (const auto module = GetModule(index))
        m_device.Pelkor_Stop(module->DeviceId());
}

// Returns the new state, 1 for on and 0 for off, or -1 if there is no such channel.
int COrvaneHard::ToggleCalibrator(std::uint32_t index)
{
    const auto module = GetModule(index);
    if (!module)
        return -1;
    TAG_CHANNEL_CFG& r = module->Cur();
    r.calibr.on = !r.calibr.on;
    if (r.calibr.on) {
        m_device.Pelkor_CStart(DeviceIdOf(r));
        return 1;
    }
    m_device.Pelkor_CStop(DeviceIdOf(r));
    module->StopOsc();
    module->StartOsc();
    return 0;
}

// A calibrator left on would go on firing once the measurement it served has stopped, and the
// next start would switch it on again from the record: the record says off and the module
// hears its stop, also after the stop. The module restarts its oscillogram capture after a
// calibrator's stop only while it measures.
int COrvaneHard::SwitchCalibratorOff(std::uint32_t index)
{
    const auto module = GetModule(index);
    // Boards of kind 2 and above are left out, and a calibrator that is already off gets no second
    // stop. The 0 tells the caller that nothing was switched.
    if (!module || module->Cur().boardKind >= 2 || !module->Cur().calibr.on)
        return 0;
    m_host.ChangeLiveRecords([&] { module->Cur().calibr.on = 0; });
    m_device.Pelkor_CStop(module->DeviceId());
    if (m_running) {
        module->StopOsc();
        module->StartOsc();
    }
    return 1;
}

// An input other than 0 or 1 gives 0, as does a channel that does not exist, so the caller need
// not check either.
std::uint32_t COrvaneHard::GetOscSamples(std::uint32_t index, std::uint32_t input) const
{
    const auto module = GetModule(index);
    return module && input < 2 ? module->Cur().osc[input].samples : 0;
}

int COrvaneHard::IsOscEnabled(std::uint32_t index, std::uint32_t input) const
{
    const auto module = GetModule(index);
    return module && input < 2 ? module->Cur().osc[input].enabled : 0;
}

// The module keeps the full value, which the start-up compares with its list of firmware numbers.
// The record's field has only 16 signed bits, so 40000 reads back from there as -25536.
void COrvaneHard::SetModuleFirmware(std::uint32_t index, std::uint32_t value)
{
    if (const auto module = GetModule(index)) {
        module->SetFirmware(value);
        module->Cur().firmware = static_cast<std::int16_t>(value);
    }
}

// ---------------------------------------------------------------------------------------------
// Filter banks

int COrvaneHard::FindFilterBank(std::uint32_t* slot, const TAG_CHANNEL_CFG& record, bool queryOnly)
{
    // The choice is made against the board addresses of the current snapshot and depends on
    // whether a measurement is running. A filter that is not found is reported here, and the
    // return value tells only whether something changed.
    const auto t = Topology();
    const FilterBanks::Choice choice = m_filterBanks.Find(slot, record, queryOnly, t->boardAddresses, m_running);
    if (choice.notFound)
        m_log.WriteReportStr(plat::format(m_host.LoadString(kStrFilterNotFound), record.moduleNumber,
                                          record.boardAddress));
    return choice.changed;
}

void COrvaneHard::resetBoardFilterBanks()
{
    // The filter banks only hand out the pairs of device id and value; the commands go to the
    // device from here.
    for (const auto& [id, value] : m_filterBanks.TakeResetCommands())
        m_device.Pelkor_SetFilterBank(id, value);
}

// ---------------------------------------------------------------------------------------------
// Report

void COrvaneHard::WriteReportStr(const std::string& text, int list)
{
    {
        std::lock_guard lock(m_listLock);
        if (list == 1)
            m_moduleInfo.push_back(text);
        else if (list == 2)
            m_deviceInfo.push_back(text);
    }
    m_log.WriteReportStr(text);
}

void COrvaneHard::WriteReportLine(std::uint32_t stringId)
{
    m_log.WriteReportLine(stringId);
}

// Returns a copy made under the lock, so the caller can walk through it while a worker adds
// further lines.
std::vector<std::string> COrvaneHard::GetModuleStrArray() const
{
    std::lock_guard lock(m_listLock);
    return m_moduleInfo;
}

std::vector<std::string> COrvaneHard::GetDeviceStrArray() const
{
    std::lock_guard lock(m_listLock);
    return m_deviceInfo;
}
