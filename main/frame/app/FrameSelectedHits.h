#pragma once

#include "common/TagEvDataOut.h"
#include "common/TagSdoWave.h"
#include "main/datafiles/HitWaveMatcher.h"
#include "main/graphs/model/BufferStore.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <functional>
#include <string>
#include <vector>

class BinaryFile;
class FileError;

// The hits of the located events the operator selected on a map of a loaded data file: read
// from the data file at their positions, stamped with the selection and the events' points,
// matched to their waves in the open waveform file, and handed to the oscilloscopes, the
// synchronous view and the location groups' maps. Handing none ends the holding.
class FrameSelectedHits {
public:
    // What the frame lends; every member may be empty.
    struct Frame {
        // The loaded data file ("" when none) and whether a waveform file is open.
        std::function<std::string()> dataFile;
        std::function<bool()> oscOpen;
        std::function<void()> enterProjectFolder;
        std::function<void(const std::string& path, const FileError& error)> showFileError;
        // Reads the hit record at the file's position; false when none is there.
        std::function<bool(BinaryFile& file, TAG_EV_DATA_OUT& hit)> readHit;
        // The open waveform file's waves, and showing one of them (counted from 0).
        std::function<const std::vector<TAG_SDO_WAVE>*()> waves;
        std::function<void(std::uint32_t wave)> showWave;
        // The location group of the active window (−1 none) and the group the view bar shows,
        // which the frame switches to that group.
        std::function<int()> activeGroup;
        std::function<int()> shownGroup;
        std::function<void(int group)> showGroup;
        // Locating the held hits with a group; false when they could not be.
        std::function<bool(int group, std::vector<TAG_EV_DATA_OUT>& hits)> locate;
        // Holding the hits (none: the oscilloscopes leave their marks) and showing them located.
        std::function<void(std::vector<TAG_EV_DATA_OUT> hits)> hold;
        std::function<void(const std::vector<TAG_EV_DATA_OUT>& hits)> showLocatedInOsc;
        // The synchronous view shows the hits selected, with their wave numbers; it answers the
        // record number of the first.
        std::function<int(const std::vector<TAG_EV_DATA_OUT>& hits, const std::vector<long>& waves)> showInSyncView;
        // The dependence windows and every group's maps mark the selected hits at their positions.
        std::function<void(std::uint32_t count, const std::uint32_t* words)> markOnMaps;
    };

    explicit FrameSelectedHits(Frame frame) : m_frame(std::move(frame)) {}

    // count hits: two words each in `words` (file position, selection word), one point each in
    // `points`. A count of 0 or missing arrays only ends the holding.
    void ReadDataAt(std::uint32_t count, const std::vector<std::uint32_t>& words, const std::vector<PointI>& points);

    const std::vector<TAG_EV_DATA_OUT>& Hits() const { return m_hits; }
    // Per held hit: 1 + the number of its wave in the open waveform file, 0 when none.
    const std::vector<std::uint32_t>& Waves() const { return m_waves; }
    int ShownInSyncView() const { return m_shown; }
    // The frame's services as lent; a test may wrap one to watch it.
    Frame& Services() { return m_frame; }

    // Stamps a hit read for a selection: its selection word, its point and no Z.
    static void Stamp(TAG_EV_DATA_OUT& hit, std::uint32_t selection, const PointI& point);
    // Each hit's distance from the earliest of them, microseconds, in the 16-bit word at 32.
    static void StampDistances(std::vector<TAG_EV_DATA_OUT>& hits);

private:
    void Drop();
    // The pairing of the data file's hits with the open waveform file's waves; null without
    // waves.
    const HitWaveMatcher* Matcher(const std::filesystem::path& dataFile);
    // Reads the hits, each paired with its wave by `waves`; false (nothing held) on a file error.
    bool ReadHits(BinaryFile& file, const HitWaveMatcher* waves, std::uint32_t count,
                  const std::vector<std::uint32_t>& words, const std::vector<PointI>& points, int& withWaves);

    // What the matcher was made for: the data file as it stood, and the wave list.
    struct MatcherKey {
        std::filesystem::path dataFile;
        std::uintmax_t size = 0;
        std::filesystem::file_time_type written;
        const std::vector<TAG_SDO_WAVE>* waves = nullptr;
        std::size_t waveCount = 0;
        bool operator==(const MatcherKey&) const = default;
    };

    Frame m_frame;
    HitWaveMatcher m_matcher;
    std::optional<MatcherKey> m_matcherKey;
    std::vector<TAG_EV_DATA_OUT> m_hits;
    std::vector<std::uint32_t> m_waves;
    int m_shown = 0;
};
