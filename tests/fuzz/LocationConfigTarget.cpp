#include "FuzzTargets.h"

#include "FuzzInputFile.h"
#include "FuzzLocation.h"

#include "main/datafiles/SorvikStrings.h"
#include "main/locsetup/model/ILocSetupHost.h"
#include "main/locsetup/model/ILocSetupKernel.h"
#include "main/locsetup/model/LocConfigStore.h"
#include "main/locsetup/model/LocSetupModel.h"
#include "main/locsetup/model/LocSetupPrompt.h"

#include "platform/UserPrompt.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

namespace fuzz {

namespace {

constexpr std::int32_t kMostAreaCells = 1000;

// Answers Yes, so that a file with channels beyond the system is taken as the operator who
// goes on takes it; keeps nothing.
class YesPrompt final : public plat::IUserPrompt {
public:
    int messageBox(const std::string&, const std::string&, unsigned) override { return plat::IDYES; }
};

// The kernel's side of the set-up for a system of the fuzzer's channels; a file error is the
// set-up's own refusal and needs no report here.
class QuietSetupKernel final : public ILocSetupKernel {
public:
    std::uint32_t H_GetMaxChannel() const override { return FuzzLocation::kChannels; }
    std::string H_GetChanString(std::uint32_t channel, std::uint32_t, int, int) const override
    {
        return std::to_string(channel + 1);
    }
    std::uint32_t H_GetChannelColor(std::uint32_t) const override { return 0; }
    int H_IsBoardEqual(std::uint32_t a, std::uint32_t b) const override { return a / 4 == b / 4; }
    std::uint32_t GetContrVersion() const override { return 0x01006202; }
    std::uint16_t GetSystemType() const override { return 0; }
    int IsEnableParametChan(std::uint32_t) const override { return 0; }
    int LengthUnitKind() const override { return 0; }
    void ShowFileError(const std::string&, const FileError&) override {}
};

// Every file is named by path here; an operator's file dialog is never shown.
class NoFileDialog final : public ILocSetupHost {
public:
    std::optional<std::filesystem::path> PromptFileName(bool, const std::string&, const std::string&, bool,
                                                        const std::string&) override
    {
        return std::nullopt;
    }
    std::optional<COLORREF> ChooseColor(COLORREF) override { return std::nullopt; }
};

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The location set-up as the program holds it: its own store and an empty model of the
// fuzzer's channels.
struct SetUp {
    YesPrompt answers;
    QuietSetupKernel kernel;
    NoFileDialog host;
    LocSetupPrompt prompt{sorvikStrings(), answers};
    LocConfigStore store{prompt, kernel, host, nullptr};
    LocSetupModel model{sorvikStrings(), 2, 0, {"Main", "Second"}, ClusterMapSettings{}};

    SetUp() { model.SetChannelCount(FuzzLocation::kChannels); }
};

// Saves what the set-up read, as its Save does (the groups made ready to write, then written),
// and reads and saves that again: the set-up's own file must read back whole and save to the
// same bytes, or saving a configuration would change it.
void RoundTrip(SetUp& first)
{
    const std::filesystem::path saved = ScratchPath("location_config-saved");
    if (!first.store.WriteNew(first.model, saved))
        return; // a group whose details must be made first is not written
    const std::vector<std::uint8_t> written = ReadAll(saved);
    SetUp second;
    if (!second.store.Load(second.model, saved))
        __builtin_trap(); // the set-up's own file refused
    const std::filesystem::path again = ScratchPath("location_config-again");
    if (!second.store.WriteNew(second.model, again))
        __builtin_trap(); // a group read back could not be saved again
    if (ReadAll(again) != written)
        __builtin_trap(); // a group read back otherwise than written
}

} // namespace

// The input as a location configuration file opened through the location set-up: the header
// checked, the body read, saved and read back, the groups built by the location manager and
// a few intervals of hits located by them.
int LocationConfig(const std::uint8_t* data, std::size_t size)
{
    SetUp setUp;
    if (!setUp.store.Load(setUp.model, WriteInputFile("location_config", data, size)))
        return 0;
    RoundTrip(setUp);
    std::vector<TAG_LOC_GROUP> groups;
    for (const LocSetupGroup& entry : setUp.model.Groups())
        groups.push_back(entry.group);
    // A belt sphere's search grows a region up to its bound, each cell costed against every
    // hit: at the default bound a pack costs a second under the fuzzer's instrumentation. A
    // smaller bound reaches the same paths, its own refusal included, in a tenth of the time.
    for (TAG_LOC_GROUP& g : groups)
        g.MaxAreaSize = std::min(g.MaxAreaSize, kMostAreaCells);
    FuzzLocation location;
    location.Open(groups);
    location.LocateIntervals(FuzzLocation::Seed(data, size));
    return 0;
}

} // namespace fuzz
