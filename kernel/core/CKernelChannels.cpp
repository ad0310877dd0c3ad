// CKernel, the hardware and channel methods: almost every one forwards to the hardware
// model and answers with the model's fallback (0, an empty text) while there is none.
#include "kernel/core/CKernel.h"

#include "common/CfgText.h"
#include "kernel/config/CConfigMan.h"
#include "kernel/hardware/CHardModule.h"
#include "kernel/managers/IDataManagerExports.h"
#include "kernel/hardware/COrvaneHard.h"
#include "kernel/hardware/ISettingsUi.h"
#include "platform/Cp1251.h"
#include "platform/Utf.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Pages of the channel settings sheet.
constexpr int kPageMain = 0;
constexpr int kPageOscilloscope = 1;
constexpr int kPageTimers = 2;
constexpr int kPageCalibrator = 3;
constexpr int kPageParametric = 4;

// Radio panels of modules older than this number their stations from 2.
constexpr std::uint32_t kRadioRenumberedVersion = 1280;
// Four bits give a station number from 0 to 15, so sixteen slots cover all that a status word can
// name.
constexpr int kRadioSlots = 16;

// The first character of an 8-bit separator text, or none.
std::u16string separatorOf(const char* separator)
{
    // Null and empty both give an empty text, so the callers have a single case to test for "no
    // separator".
    if (separator == nullptr || separator[0] == 0)
        return std::u16string();
    // The view is one byte long, so only the first character counts: "/-" acts like "/".
    return plat::Cp1251::toUtf16(std::string_view(separator, 1));
}

} // namespace

// --- settings dialogs -----------------------------------------------------------------------

void CKernel::H_SetupChannels()
{
    // The five page openers differ only in the page they ask for. Without a hardware model they do
    // nothing and the caller is not told.
    if (COrvaneHard* hard = GetHardPtr())
        hard->OnChannelSettings(kPageMain, 0, nullptr);
}

void CKernel::H_ConfigureOSC()
{
    if (COrvaneHard* hard = GetHardPtr())
        hard->OnChannelSettings(kPageOscilloscope, 0, nullptr);
}

void CKernel::H_ConfigureTimers()
{
    if (COrvaneHard* hard = GetHardPtr())
        hard->OnChannelSettings(kPageTimers, 0, nullptr);
}

void CKernel::H_ConfigureCalibr()
{
    if (COrvaneHard* hard = GetHardPtr())
        hard->OnChannelSettings(kPageCalibrator, 0, nullptr);
}

void CKernel::H_Parameterssettings()
{
    if (COrvaneHard* hard = GetHardPtr())
        hard->OnChannelSettings(kPageParametric, 0, nullptr);
}

std::uint32_t CKernel::H_GeneralSettings()
{
    COrvaneHard* hard = GetHardPtr();
    return hard ? hard->OnGeneralSettings() : 0;
}

std::uint32_t CKernel::H_ServSettings()
{
    COrvaneHard* hard = GetHardPtr();
    // With no hardware model the answer is 1, while H_GeneralSettings answers 0, so the two
    // results cannot be tested in the same way.
    return hard ? static_cast<std::uint32_t>(hard->OnServSettings()) : 1;
}

void CKernel::H_ConfigureProfiles()
{
    if (COrvaneHard* hard = GetHardPtr())
        hard->OnProfilesettings(0);
}

// Runs the wizard with a callback for leaving the shown file, so the file stays on show unless the
// wizard calls it. True means the wizard finished; false means that there is no hardware model or
// that it was given up.
bool CKernel::H_CreateConfig()
{
    COrvaneHard* hard = GetHardPtr();
    if (hard == nullptr)
        return false;
    // A file under review shows its own channels, and its profiles cannot be confirmed. The
    // wizard makes the live configuration: once it is finished the live channels come back,
    // or the new profiles could not be confirmed and closing the file would throw the new
    // channels away. Given up on the way, the file is shown again as it was.
    const std::int32_t dataLoaded = m_bDataLoaded;
    // Both flags are copied before the wizard runs because H_RestoreChannels sets them to 0. After
    // that these copies are the only record of what was shown.
    const std::int32_t oscLoaded = m_bOscLoaded;
    bool leftFile = false;
    std::optional<COrvaneHard::ShownFile> file;
    const auto leaveFile = [&] {
        // With both flags 0 the live channels are already on show. leftFile then stays false and
        // the way out below puts nothing back.
        if (dataLoaded == 0 && oscLoaded == 0)
            return;
        // The file has to be kept before H_RestoreChannels brings the live channels back; in the
        // other order the file's channels would no longer be there to keep.
        file = hard->KeepShownFile();
        H_RestoreChannels();
        leftFile = true;
    };
    // On success the flags are left alone: if the callback left a file, they stay at the 0 that
    // H_RestoreChannels gave them.
    if (hard->OnCreateConfig(leaveFile))
        return true;
    // Reached only when the wizard was given up. The flags go back first and the file second, so
    // ShowFileAgain already runs with the flags of a shown file.
    if (leftFile) {
        // The windows hear of the file's channels as a reviewed file's.
        m_bDataLoaded = dataLoaded;
        m_bOscLoaded = oscLoaded;
        if (file)
            hard->ShowFileAgain(*file);
    }
    return false;
}

int CKernel::H_SetupHardware()
{
    return 0;
}

void CKernel::H_BoardInform() {}

// Walks the channels from 0 and stops at the first whose module has a nonzero radio number, so
// that one module's firmware speaks for all. An answer of 0 also covers no hardware model and no
// radio module.
std::uint32_t CKernel::RadioModuleVersion() const
{
    COrvaneHard* hard = GetHardPtr();
    if (!hard)
        return 0;
    for (std::uint32_t i = 0; i < hard->GetMaxChannel(); ++i) {
        // A channel may have no module, so the pointer is tested before First() is called on it.
        const auto module = hard->GetModule(i);
        if (module && module->First().radioNumber != 0)
            return module->Firmware();
    }
    return 0;
}

// Works as a switch: the first successful call builds the panel and shows it, later calls flip its
// visibility and keep the same panel. The answer is 1 after hiding as well as after showing; 0
// means that no panel could be made.
int CKernel::H_OnShowRadioStatus()
{
    if (radioPanel_) {
        radioPanel_->Show(!radioPanel_->IsVisible());
        return 1;
    }
    // Returning here leaves radioPanel_ empty, so a later call tries again from the start.
    if (services_.settingsUi == nullptr)
        return 0;
    // The panel numbers the stations as the first radio module's firmware does.
    const std::uint32_t version = RadioModuleVersion();
    radioPanel_ = services_.settingsUi->CreateRadioPanel(version);
    if (!radioPanel_)
        return 0;
    // The version is stored together with the new panel and not refreshed when the panel is
    // toggled. UpdateRadioStatus therefore numbers the slots by the same version the panel was
    // built with.
    radioVersion_ = version;
    radioPanel_->Show(true);
    return 1;
}

int CKernel::H_GetShowRadioStatus() const
{
    // A panel that was never built and one that is hidden both count as not shown.
    return radioPanel_ && radioPanel_->IsVisible() ? 1 : 0;
}

// Takes two items of five 16-bit words each, laid end to end, and hands each valid one to its
// slot. Without a panel the items are dropped, so a panel opened later starts without them.
void CKernel::UpdateRadioStatus(const std::uint16_t* items)
{
    if (!radioPanel_ || items == nullptr)
        return;
    for (int item = 0; item < 2; ++item) {
        // Item 0 starts at items[0] and item 1 at items[5]. SetSlot gets the start of the item,
        // not of the whole array.
        const std::uint16_t* words = items + 5 * item;
        // A first word of 0 marks an unused item. Without this test it would come out as station 0
        // and overwrite slot 0 of a panel with the newer numbering.
        if (words[0] == 0)
            continue;
        // The top four bits are the station number: 0x3004 gives 3, which is slot 3 from version
        // 1280 on and slot 1 before it.
        int slot = words[0] >> 12;
        if (radioVersion_ < kRadioRenumberedVersion)
            slot -= 2;
        // Under the older numbering, stations 0 and 1 turn into -2 and -1 and are dropped here.
        if (slot >= 0 && slot < kRadioSlots)
            radioPanel_->SetSlot(slot, words);
    }
    // One repaint serves both items, and it is asked for even when both were skipped.
    radioPanel_->Invalidate();
}

// --- system state ---------------------------------------------------------------------------

std::uint32_t CKernel::GetSystemState() const
{
    COrvaneHard* hard = GetHardPtr();
    return hard ? static_cast<std::uint32_t>(hard->GetSystemState()) : 0;
}

std::uint32_t CKernel::GetSdoState() const
{
    COrvaneHard* hard = GetHardPtr();
    return hard ? static_cast<std::uint32_t>(hard->GetSdoState()) : 0;
}

void CKernel::H_RestartOSC()
{
    // This goes to the data manager and not to the hardware model, so it depends on exports_
    // alone.
    if (exports_)
        exports_->H_RestartOSC(0);
}

void CKernel::H_RestoreChannels()
{
    // The flags drop before RestoreChannels runs, so code it calls already sees that no file is
    // shown. They drop even with no hardware model.
    m_bDataLoaded = 0;
    m_bOscLoaded = 0;
    if (COrvaneHard* hard = GetHardPtr())
        hard->RestoreChannels();
}

// --- configuration facts --------------------------------------------------------------------

std::uint32_t CKernel::H_GetMaxChannel() const
{
    COrvaneHard* hard = GetHardPtr();
    return hard ? hard->GetMaxChannel() : 0;
}

int CKernel::GetMaxBoard() const
{
    return static_cast<int>(H_GetMaxBoard());
}

std::uint32_t CKernel::H_GetMaxBoard() const
{
    COrvaneHard* hard = GetHardPtr();
    return hard ? hard->GetMaxBoard() : 0;
}

std::uint16_t CKernel::GetSystemType() const
{
    COrvaneHard* hard = GetHardPtr();
    return hard ? hard->GetSystemType() : 0;
}

int CKernel::IsOffline() const
{
    COrvaneHard* hard = GetHardPtr();
    // A kernel without a hardware model counts as offline, hence the fallback of 1.
    return hard ? hard->IsOffline() : 1;
}

int CKernel::IsRadioModuleSystem() const
{
    COrvaneHard* hard = GetHardPtr();
    return hard ? hard->IsRadioModuleSystem() : 0;
}

int CKernel::H_GetFastAbility() const
{
    COrvaneHard* hard = GetHardPtr();
    // The fallback is 1 here, so a missing hardware model reads as having the ability.
    return hard ? hard->GetFastAbility() : 1;
}

std::uint32_t CKernel::GetContrVersion() const
{
    COrvaneHard* hard = GetHardPtr();
    return hard ? hard->GetContrVersion() : 0;
}

std::uint32_t CKernel::GetContrCPIIDVersion() const
{
    COrvaneHard* hard = GetHardPtr();
    return hard ? hard->GetContrCPIIDVersion() : 0;
}

int CKernel::H_GetSingleNumber() const
{
    COrvaneHard* hard = GetHardPtr();
    // The && is evaluated before the ?:, so System() is not touched without a model, and any
    // nonzero numbering is reported as exactly 1.
    return hard && hard->System().numbering != 0 ? 1 : 0;
}

// Answers with one 8-bit character in every case. The dash stands in when there is no hardware
// model, when the numbering is nonzero, and when the conversion gives no text.
char CKernel::H_GetSep() const
{
    COrvaneHard* hard = GetHardPtr();
    if (!hard)
        return '-';
    // Any thread asks: the settings are read whole while the settings sheet may change them.
    const SystemSettings system = hard->SystemCopy();
    // With nonzero numbering, the case where H_GetSingleNumber answers 1, the stored separator is
    // ignored.
    if (system.numbering != 0)
        return '-';
    // The setting is a single UTF-16 unit, so it is wrapped in a text of length one to go through
    // the code page conversion.
    const std::string text =
        plat::Cp1251::fromUtf16(std::u16string(1, static_cast<char16_t>(system.separator)));
    return text.empty() ? '-' : text[0];
}

std::uint32_t CKernel::H_GetDin() const
{
    COrvaneHard* hard = GetHardPtr();
    return hard ? hard->H_GetDin() : 0;
}

std::uint32_t CKernel::H_GetPageSize() const
{
    COrvaneHard* hard = GetHardPtr();
    return hard ? hard->H_GetPageSize() : 0;
}

std::uint32_t CKernel::H_GetSdoMaxADCBit() const
{
    COrvaneHard* hard = GetHardPtr();
    // This fallback and the 2000 of H_GetSdoMaxBuf are not zero, so a caller may divide by them
    // when there is no hardware model.
    return hard ? hard->H_GetSdoMaxADCBit() : 8192;
}

std::uint32_t CKernel::H_GetSdoMaxBuf() const
{
    COrvaneHard* hard = GetHardPtr();
    return hard ? hard->H_GetSdoMaxBuf() : 2000;
}

std::uint32_t CKernel::H_GetNumOSC(std::uint32_t group) const
{
    COrvaneHard* hard = GetHardPtr();
    // The model takes a signed group, so a caller's 0xFFFFFFFF arrives there as -1.
    return hard ? static_cast<std::uint32_t>(hard->H_GetNumOSC(static_cast<std::int32_t>(group))) : 0;
}

// Fills at most capacity entries and returns nothing, so the caller does not learn here how many
// were written. Without a hardware model the buffer keeps its old contents.
void CKernel::H_GetOSCInfo(std::uint32_t group, TAG_SDO_WAVE* buffer, std::size_t capacity) const
{
    COrvaneHard* hard = GetHardPtr();
    if (!hard || buffer == nullptr)
        return;
    const std::vector<TAG_SDO_WAVE> info = hard->H_GetOSCInfo(static_cast<std::int32_t>(group));
    // The smaller of the two sizes wins: with room for 2 and 5 waves known, the first 2 are
    // copied; with room for 5 and 2 known, the last 3 entries stay as they were.
    std::copy_n(info.begin(), std::min(capacity, info.size()), buffer);
}

std::vector<std::string> CKernel::H_GetModuleStrArray() const
{
    COrvaneHard* hard = GetHardPtr();
    return hard ? hard->GetModuleStrArray() : std::vector<std::string>();
}

std::vector<std::string> CKernel::H_GetDeviceStrArray() const
{
    COrvaneHard* hard = GetHardPtr();
    return hard ? hard->GetDeviceStrArray() : std::vector<std::string>();
}

std::string CKernel::H_GetBDname() const
{
    // The path comes from the configuration manager, so it is available even without a hardware
    // model.
    return config_ ? config_->GetPath().string() : std::string();
}

std::uint8_t* CKernel::H_GetExportInfo()
{
    COrvaneHard* hard = GetHardPtr();
    return hard ? hard->GetExportInfo() : nullptr;
}

// --- channels -------------------------------------------------------------------------------

void CKernel::H_ActivateChannel(std::uint32_t index)
{
    if (COrvaneHard* hard = GetHardPtr())
        hard->H_ActivateChannel(index);
}

int CKernel::H_IsChannelEnabled(std::uint32_t index) const
{
    COrvaneHard* hard = GetHardPtr();
    return hard ? hard->H_IsChannelEnabled(index) : 0;
}

void CKernel::H_ActivateOSCChannel(std::uint32_t index, int input)
{
    COrvaneHard* hard = GetHardPtr();
    // A negative input is refused before the cast, which would turn -1 into 4294967295.
    if (!hard || input < 0)
        return;
    // The model answers with the waveform group the input belongs to, which is the group restarted
    // below.
    const std::int32_t group = hard->ActivateOscInput(index, static_cast<std::uint32_t>(input));
    // A prepared measurement's waveform windows of that group start over.
    if (m_bNewMeas != 0 && exports_)
        exports_->H_RestartOSC(static_cast<std::uint32_t>(group));
}

int CKernel::H_IsOSCChannelEnabled(std::uint32_t index, int input) const
{
    COrvaneHard* hard = GetHardPtr();
    return hard && input >= 0 ? hard->H_IsOSCChannelEnabled(index, static_cast<std::uint32_t>(input)) : 0;
}

// Answers 1 at the first channel that records waveforms on input 0 or input 1. With onlyEnabled
// nonzero, a channel that records but is switched off does not count.
int CKernel::H_IsOSCRecEnable(int onlyEnabled) const
{
    COrvaneHard* hard = GetHardPtr();
    if (!hard)
        return 0;
    for (std::uint32_t i = 0; i < hard->GetMaxChannel(); ++i) {
        const bool records = hard->IsOscRecorded(i, 0) != 0 || hard->IsOscRecorded(i, 1) != 0;
        if (records && (onlyEnabled == 0 || hard->H_IsChannelEnabled(i) != 0))
            return 1;
    }
    return 0;
}

void CKernel::H_SetOSCRecFlag(int on)
{
    // Capture is switched for the whole device in one call, not channel by channel, and any
    // nonzero value means on.
    if (COrvaneHard* hard = GetHardPtr())
        CHardModule::SetAllOscCapture(hard->Device(), on != 0);
}

int CKernel::H_IsChannelCalibrated(std::uint32_t index) const
{
    COrvaneHard* hard = GetHardPtr();
    return hard ? hard->H_IsChannelCalibrated(index) : 0;
}

int CKernel::H_SwitchCalibr(int index)
{
    COrvaneHard* hard = GetHardPtr();
    // A negative index and a missing hardware model both give -1, while H_SwitchCalibrOff falls
    // back to 0.
    return hard && index >= 0 ? hard->H_SwitchCalibr(static_cast<std::uint32_t>(index)) : -1;
}

int CKernel::H_SwitchCalibrOff(std::uint32_t index)
{
    COrvaneHard* hard = GetHardPtr();
    return hard ? hard->SwitchCalibratorOff(index) : 0;
}

void CKernel::H_ShowChannel(std::uint32_t index)
{
    if (COrvaneHard* hard = GetHardPtr())
        hard->H_ShowChannel(index);
}

int CKernel::H_IsShowedChannel(int index) const
{
    COrvaneHard* hard = GetHardPtr();
    // The index goes on signed and unchecked, so a negative one is left to the model to judge.
    return hard ? hard->H_IsShowedChannel(index) : 0;
}

int CKernel::H_IsBoardEqual(std::uint32_t a, std::uint32_t b) const
{
    COrvaneHard* hard = GetHardPtr();
    return hard ? hard->IsBoardEqual(a, b) : 0;
}

// Each output pointer may be null when the caller does not need that value. The answer is the
// count the model returned, or 0 with no hardware model or an index past the last channel.
std::uint32_t CKernel::H_GetChanBoard(std::uint32_t index, std::uint16_t* line, std::uint16_t* channel,
                                      std::uint16_t* radio, std::uint32_t* board, std::uint32_t* kind) const
{
    COrvaneHard* hard = GetHardPtr();
    if (!hard)
        return 0;
    // The model writes to locals because its widths differ from the caller's: the radio number
    // narrows from 32 to 16 bits and the board kind widens from 16 to 32.
    std::uint16_t address = 0;
    std::uint16_t module = 0;
    std::int32_t radioNumber = 0;
    std::uint32_t name = 0;
    std::uint16_t boardKind = 0;
    const std::uint32_t count = hard->GetChanBoard(index, &address, &module, &radioNumber, &name, &boardKind);
    // The locals start at 0, so without this check an index that is too high could overwrite the
    // caller's values with zeros.
    if (index >= hard->GetMaxChannel())
        return 0; // outputs unchanged
    if (line)
        *line = address;
    if (channel)
        *channel = module;
    if (radio)
        *radio = static_cast<std::uint16_t>(radioNumber);
    if (board)
        *board = name;
    if (kind)
        *kind = boardKind;
    return count;
}

std::string CKernel::H_GetChanString(std::uint32_t index, std::uint32_t suffix, int twoDigits,
                                     int numbering) const
{
    COrvaneHard* hard = GetHardPtr();
    if (!hard)
        return "?(" + std::to_string(static_cast<std::uint64_t>(index) + 1) + ")";
    return hard->GetChanString(index, suffix, twoDigits, numbering);
}

std::string CKernel::H_GetFilterChanString(std::uint32_t index, const std::vector<std::uint32_t>* boardChannels,
                                           const std::vector<std::uint32_t>* boardNames,
                                           const char* separator) const
{
    COrvaneHard* hard = GetHardPtr();
    if (!hard)
        return std::string();
    // The model takes one character here: a null or empty separator reaches it as 0, and "/" as
    // its UTF-16 code 47.
    const std::u16string sep = separatorOf(separator);
    return hard->GetFilterChanString(index, boardChannels, boardNames, sep.empty() ? 0 : sep[0]);
}

// A list, when given, replaces the hardware model completely, even where the list has no number
// for the channel. Only a null list makes the model answer.
std::string CKernel::AddRadioNum(std::uint32_t index, const std::vector<std::uint16_t>* radioNumbers) const
{
    if (radioNumbers != nullptr) {
        // An index past the end of the list and a radio number of 0 both mean "no radio", shown as
        // an empty text.
        if (index >= radioNumbers->size() || (*radioNumbers)[index] == 0)
            return std::string();
        char text[16];
        // Pads to two digits and lets longer numbers grow: 7 gives "[R07]" and 123 gives "[R123]".
        // The largest 16-bit number takes eight characters, so the buffer is big enough.
        std::snprintf(text, sizeof text, "[R%02d]", static_cast<int>((*radioNumbers)[index]));
        return text;
    }
    COrvaneHard* hard = GetHardPtr();
    return hard ? hard->GetRadioName(index) : std::string();
}

std::uint32_t CKernel::H_GetChanFromString(const std::string& text, const std::vector<std::uint32_t>* boardChannels,
                                           const std::vector<std::uint32_t>* boardNames,
                                           const char* separator) const
{
    COrvaneHard* hard = GetHardPtr();
    if (!hard)
        return 0;
    // An empty count list means the kernel's own boards.
    if (boardChannels != nullptr && boardChannels->empty()) {
        // Both lists are dropped together, because board names without their channel counts would
        // be matched against the kernel's own boards.
        boardChannels = nullptr;
        boardNames = nullptr;
    }
    // Null and empty stay different here: null is passed on as null, while an empty separator
    // arrives as a pointer to an empty text.
    if (separator == nullptr)
        return hard->H_GetChanFromString(text, boardChannels, boardNames, nullptr);
    // The text is a named local so that the pointer taken from it stays valid until the model
    // returns.
    const std::u16string sep = separatorOf(separator);
    return hard->H_GetChanFromString(text, boardChannels, boardNames, sep.c_str());
}

// --- thresholds, gains and colours ----------------------------------------------------------

std::uint32_t CKernel::H_GetChannelThresh(std::int32_t index) const
{
    COrvaneHard* hard = GetHardPtr();
    return hard ? static_cast<std::uint32_t>(hard->H_GetChannelThresh(index)) : 0;
}

float CKernel::H_GetChanneldBThresh(int index) const
{
    COrvaneHard* hard = GetHardPtr();
    // The sign is tested before the cast, so a negative index gives 0.0 instead of asking for a
    // huge channel number.
    return hard && index >= 0 ? hard->H_GetChanneldBThresh(static_cast<std::uint32_t>(index)) : 0.0f;
}

void CKernel::H_SetChannelThresh(float dB, std::uint32_t index, std::int32_t gainOffset)
{
    if (COrvaneHard* hard = GetHardPtr())
        hard->H_SetChannelThresh(dB, index, gainOffset);
}

void CKernel::H_RestoreChannelThresh(std::uint32_t index, std::uint32_t value, float dB)
{
    // The cast back to signed undoes the one in H_GetChannelThresh, so a value read there can be
    // stored and restored unchanged.
    if (COrvaneHard* hard = GetHardPtr())
        hard->H_RestoreChannelThresh(index, static_cast<std::int32_t>(value), dB);
}

void CKernel::H_UpdateOSCThres(std::uint32_t index, std::uint32_t input, std::uint32_t value)
{
    if (COrvaneHard* hard = GetHardPtr())
        hard->H_UpdateOSCThres(index, input, value);
}

int CKernel::H_IsAutoThreshold() const
{
    COrvaneHard* hard = GetHardPtr();
    return hard ? hard->H_IsAutoThreshold() : 0;
}

void CKernel::H_SetAutoThreshold(int on)
{
    if (COrvaneHard* hard = GetHardPtr())
        hard->H_SetAutoThreshold(on);
}

void CKernel::H_SetAThParams(int p1, int p2, int p3, int p4, int p5)
{
    if (COrvaneHard* hard = GetHardPtr())
        hard->H_SetAThParams(static_cast<std::uint32_t>(p1), static_cast<std::uint32_t>(p2),
                             static_cast<std::uint32_t>(p3), static_cast<std::uint32_t>(p4),
                             static_cast<std::uint32_t>(p5));
}

// Without a hardware model nothing is written, so a caller should set its variables beforehand.
void CKernel::H_GetAThParams(int* p1, int* p2, int* p3, int* p4, int* p5) const
{
    COrvaneHard* hard = GetHardPtr();
    if (!hard)
        return;
    // The model always gets five valid addresses, and the null test is made when copying out. A
    // caller may therefore ask for only some of the five.
    std::uint32_t v[5] = {};
    hard->H_GetAThParams(&v[0], &v[1], &v[2], &v[3], &v[4]);
    int* out[5] = {p1, p2, p3, p4, p5};
    for (int i = 0; i < 5; ++i)
        if (out[i])
            *out[i] = static_cast<int>(v[i]);
}

std::uint32_t CKernel::H_GetChannelGain(std::uint32_t index) const
{
    COrvaneHard* hard = GetHardPtr();
    return hard ? static_cast<std::uint32_t>(hard->H_GetChannelGain(index)) : 0;
}

void CKernel::H_SetChannelGain(std::uint32_t gain, std::uint32_t index)
{
    // Reverses the cast of H_GetChannelGain: a gain of -6 leaves there as 4294967290 and is -6
    // again here.
    if (COrvaneHard* hard = GetHardPtr())
        hard->H_SetChannelGain(static_cast<std::int32_t>(gain), index);
}

float CKernel::H_GetChannelDadc(int index) const
{
    COrvaneHard* hard = GetHardPtr();
    return hard && index >= 0 ? hard->H_GetChannelDadc(static_cast<std::uint32_t>(index)) : 0.0f;
}

void CKernel::H_SetChannelColor(std::uint32_t index, std::uint32_t colour)
{
    if (COrvaneHard* hard = GetHardPtr())
        hard->H_SetChannelColor(index, colour);
}

std::uint32_t CKernel::H_GetChannelColor(std::uint32_t index) const
{
    COrvaneHard* hard = GetHardPtr();
    return hard ? hard->H_GetChannelColor(index) : 0xE1FFFFu;
}

void CKernel::H_GetOSCColor(std::uint32_t index, std::uint32_t colours[2]) const
{
    COrvaneHard* hard = GetHardPtr();
    // The caller's array needs room for two colours; without a hardware model it is left as it
    // was.
    if (hard && colours != nullptr)
        hard->H_GetOSCColor(index, colours);
}

std::uint32_t CKernel::H_GetTotalColor() const
{
    COrvaneHard* hard = GetHardPtr();
    return hard ? hard->H_GetTotalColor() : 255;
}

int CKernel::H_GetLineThickness() const
{
    COrvaneHard* hard = GetHardPtr();
    return hard ? static_cast<int>(hard->H_GetLineThickness()) : 0;
}

double CKernel::ThresholdDb(std::uint32_t index) const
{
    COrvaneHard* hard = GetHardPtr();
    return hard ? hard->GetThresholdDb(index) : 0.0;
}

double CKernel::DbPerAdcUnit(std::uint32_t index) const
{
    COrvaneHard* hard = GetHardPtr();
    return hard ? hard->GetDbPerAdc(index) : 0.0;
}

// --- options of the general settings --------------------------------------------------------

int CKernel::H_IsOSCAutoScale() const
{
    COrvaneHard* hard = GetHardPtr();
    return hard ? hard->H_IsOSCAutoScale() : 0;
}

int CKernel::H_IsOnLineSpect() const
{
    COrvaneHard* hard = GetHardPtr();
    // The fallback is 1 here, while H_IsOSCAutoScale and H_IsRMSOff fall back to 0.
    return hard ? hard->H_IsOnLineSpect() : 1;
}

int CKernel::H_IsRMSOff() const
{
    COrvaneHard* hard = GetHardPtr();
    return hard ? hard->H_IsRMSOff() : 0;
}

// --- parametric inputs, calibration and profiles --------------------------------------------

POINT CKernel::H_GetParScale(std::uint32_t index, std::uint32_t input) const
{
    // These zeros are the answer without a hardware model; otherwise the model writes both members
    // through the pointers.
    POINT range{0, 0};
    if (COrvaneHard* hard = GetHardPtr())
        hard->H_GetParScale(index, input, &range.x, &range.y);
    return range;
}

void CKernel::H_GetParName(std::string* text, std::uint32_t input) const
{
    if (text == nullptr)
        return;
    // The text is assigned in both cases, so a name left from an earlier call does not survive a
    // missing hardware model.
    COrvaneHard* hard = GetHardPtr();
    *text = hard ? plat::toUtf8(hard->H_GetParName(input)) : std::string();
}

double CKernel::H_GetParChanK1(std::uint32_t index, std::uint32_t input) const
{
    COrvaneHard* hard = GetHardPtr();
    // With no hardware model this gives 1 and H_GetParChanK2 gives 0, and Calc_Param then returns
    // its value unchanged.
    return hard ? hard->H_GetParChanK1(index, input) : 1.0;
}

double CKernel::H_GetParChanK2(std::uint32_t index, std::uint32_t input) const
{
    COrvaneHard* hard = GetHardPtr();
    return hard ? hard->H_GetParChanK2(index, input) : 0.0;
}

int CKernel::H_GetParEnabled(std::uint32_t index, std::uint32_t input) const
{
    COrvaneHard* hard = GetHardPtr();
    return hard ? hard->H_GetParEnabled(index, input) : 0;
}

int CKernel::IsEnableParametChan(std::uint32_t index) const
{
    COrvaneHard* hard = GetHardPtr();
    return hard ? hard->IsEnableParametChan(index) : 0;
}

int CKernel::IsEnableParamChan(std::uint32_t index, std::uint32_t input) const
{
    COrvaneHard* hard = GetHardPtr();
    return hard ? hard->IsEnableParamChan(index, input) : 0;
}

int CKernel::H_GetCalibStruct(std::uint32_t index, TAGCalibrDefMod* defaults, TAGClbModInfo* info) const
{
    COrvaneHard* hard = GetHardPtr();
    return hard ? hard->H_GetCalibStruct(index, defaults, info) : 0;
}

int CKernel::H_SetCalibParams(std::uint32_t index, std::uint32_t amplitude)
{
    COrvaneHard* hard = GetHardPtr();
    return hard ? hard->H_SetCalibParams(index, amplitude) : 0;
}

void CKernel::H_StopCalibr(std::uint32_t index)
{
    if (COrvaneHard* hard = GetHardPtr())
        hard->H_StopCalibr(index);
}

// Returns the model's answer about the current profile and fills the list on the way. With names
// null only that answer is fetched; -1 from here means no hardware model, and the list then keeps
// its old contents.
int CKernel::H_GetProfileNames(std::vector<std::string>* names) const
{
    COrvaneHard* hard = GetHardPtr();
    if (!hard)
        return -1;
    std::vector<std::u16string> wide;
    const int current = hard->H_GetProfileNames(wide);
    if (names != nullptr) {
        // The list is replaced and not added to, so it can be reused from call to call.
        names->clear();
        for (const auto& name : wide)
            names->push_back(plat::toUtf8(name));
    }
    return current;
}

int CKernel::H_GetProfileNums() const
{
    COrvaneHard* hard = GetHardPtr();
    return hard ? static_cast<int>(hard->H_GetProfileNums()) : 0;
}

void CKernel::H_SetCurProfile(int profile)
{
    COrvaneHard* hard = GetHardPtr();
    // Negative numbers are ignored, so handing back the -1 of H_GetProfileNames changes nothing.
    if (hard && profile >= 0)
        hard->H_SetCurProfile(static_cast<std::uint32_t>(profile));
}

std::string CKernel::H_CopyProfile(const std::string& name, int create, int makeCurrent)
{
    COrvaneHard* hard = GetHardPtr();
    // Profile names are UTF-8 on the kernel's side and UTF-16 in the model, so both the argument
    // and the answer are converted.
    return hard ? plat::toUtf8(hard->OR_CopyProfile(plat::toUtf16(name), create, makeCurrent)) : std::string();
}
