/*
 * Gives the alarm and hot key tests in-memory fakes for the three interfaces that the frame's
 * alarm code calls, so that a test can prepare input and then read back what was asked for. The
 * test fills in blocks, channels, groups and areas before the code under test runs. The recording
 * vectors grow in call order, so comparing a whole vector also checks the number and order of the
 * calls. Nothing is reset between calls.
 */
#pragma once

#include "common/TagAlarm.h"
#include "main/frame/alarms/IAlarmKernel.h"
#include "main/frame/alarms/IAlarmLocation.h"
#include "main/frame/alarms/IAlarmMarkers.h"
#include "main/datafiles/SorvikStrings.h"
#include "platform/StringTable.h"
#include "platform/FileError.h"

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The kernel as the frame's alarms see it: blocks in memory, every call recorded.
class FakeAlarmKernel : public IAlarmKernel {
public:
    // Keyed by block id. The tests keep alarm records under 12 and hot key records under 31, as
    // raw struct bytes with no header.
    std::map<std::uint32_t, std::vector<std::uint8_t>> blocks;
    std::vector<std::uint32_t> errors;
    std::vector<int> fileErrors;
    std::vector<std::pair<std::string, std::size_t>> memFailed;
    std::vector<std::vector<TAG_ALARM>> storages; // every H_UpdateAlarmStorage
    std::vector<int> sound;
    std::vector<std::pair<std::string, std::uint32_t>> markerTexts;
    std::vector<std::uint32_t> timeMarkers;
    std::vector<std::string> channels{"Ch-1", "Ch-2", "Ch-3", "Ch-4"};
    int systemType = 1;

    void ErrMsg(std::uint32_t id) override { errors.push_back(id); }
    void ShowFileError(const std::string&, const FileError& e) override { fileErrors.push_back(e.cause()); }
    int MemFailed(const std::string& label, std::size_t bytes) override
    {
        memFailed.emplace_back(label, bytes);
        return 0;
    }
    std::uint32_t GetContrVersion() override { return 5; }
    std::string Text(std::uint32_t id) override { return sorvikStrings().get(id); }
    // Leaves length unwritten when the id is absent. The pointer goes into the stored vector, so a
    // later UpdateConfigBlock for the same id can invalidate it.
    const std::uint8_t* GetBlockPtr_T(std::uint32_t id, std::uint32_t* length) override
    {
        const auto it = blocks.find(id);
        if (it == blocks.end())
            return nullptr;
        *length = static_cast<std::uint32_t>(it->second.size());
        return it->second.data();
    }
    // Replaces the block rather than patching it, so a shorter save leaves no tail of the old one.
    void UpdateConfigBlock(std::uint32_t id, const void* data, std::uint32_t length) override
    {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        blocks[id].assign(bytes, bytes + length);
    }
    // Copies the records, because the array belongs to the caller. A count of 0 still appends an
    // empty snapshot, so emptying the list is visible as a call.
    int H_UpdateAlarmStorage(std::uint32_t count, const TAG_ALARM* alarms) override
    {
        storages.emplace_back(alarms, alarms + count);
        return 1;
    }
    void H_SetSound(int on) override { sound.push_back(on); }
    std::int32_t H_InsertTimeMarker(std::uint32_t marker) override
    {
        timeMarkers.push_back(marker);
        return 42;
    }
    void H_InsertMarkerText(const std::string& text, std::uint32_t marker) override { markerTexts.emplace_back(text, marker); }
    std::string H_GetChanString(std::uint32_t index) override
    {
        return index < channels.size() ? channels[index] : std::string();
    }
    // One-based, unlike H_GetChanString: index 1 gives "Ch-2", while the text "Ch-2" gives 2. That
    // leaves 0 for a text that names no channel; of duplicate names the first wins.
    std::uint32_t H_GetChanFromString(const std::string& text) override
    {
        for (std::size_t k = 0; k < channels.size(); ++k)
            if (channels[k] == text)
                return static_cast<std::uint32_t>(k + 1);
        return 0;
    }
    std::string AddRadioNum(std::uint32_t) override { return {}; }
    // Input 0 gives "Param 1". The counter lets a test see how often names are fetched.
    std::string H_GetParName(std::uint32_t input) override
    {
        ++parNameQueries;
        return parNamePrefix + std::to_string(input + 1);
    }
    int parNameQueries = 0;
    std::string parNamePrefix = "Param ";
    int GetSystemType() override { return systemType; }
    bool IsFileExist(const std::filesystem::path& path) override { return std::filesystem::exists(path); }
};

// The frame's time markers, recorded.
class FakeMarkers : public IAlarmMarkers {
public:
    std::vector<std::int32_t> times;
    std::vector<std::string> texts;
    std::size_t MarkerTextCount() const override { return texts.size(); }
    // Appends an empty text with each time, so both vectors share one index. SetMarkerText needs
    // that entry: at() throws for a marker not added yet.
    void AddTimeMarker(std::int32_t seconds) override
    {
        times.push_back(seconds);
        texts.emplace_back();
    }
    void SetMarkerText(std::size_t marker, std::string_view text) override { texts.at(marker) = std::string(text); }
};

// A location manager with groups and areas, picture actions recorded.
class FakeLocation : public IAlarmLocation {
public:
    std::vector<std::string> groups;
    // Parallel to groups: a group in range without an entry here makes IsPictureGroup throw from
    // at().
    std::vector<bool> pictures;
    std::map<int, std::pair<std::string, int>> areas; // area -> name, group
    std::vector<std::tuple<int, int, int>> marked;
    // Negative means that nothing is picked; SelectArea then returns false and leaves its output
    // untouched.
    int picked = -1;

    int GroupCount() const override { return static_cast<int>(groups.size()); }
    std::string GroupName(int g) const override { return groups.at(static_cast<std::size_t>(g)); }
    bool IsPictureGroup(int g) const override { return g >= 0 && g < GroupCount() && pictures.at(static_cast<std::size_t>(g)); }
    bool AreaName(int, int area, std::string* name, int* group) const override
    {
        const auto it = areas.find(area);
        if (it == areas.end())
            return false;
        *name = it->second.first;
        *group = it->second.second;
        return true;
    }
    bool SelectArea(int, int* area) override
    {
        if (picked < 0)
            return false;
        *area = picked;
        return true;
    }
    void MarkPictureArea(int group, int area, int direction) override { marked.emplace_back(group, area, direction); }
};
