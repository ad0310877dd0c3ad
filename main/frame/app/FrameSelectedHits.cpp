#include "main/frame/app/FrameSelectedHits.h"

#include "common/NoValue.h"
#include "platform/BinaryFile.h"
#include "platform/FileError.h"
#include "platform/Utf.h"

#include <algorithm>
#include <bit>

void FrameSelectedHits::Stamp(TAG_EV_DATA_OUT& hit, std::uint32_t selection, const PointI& point)
{
    hit.reserved1 = std::uint16_t(selection >> 16);
    // The record's own A, D and spare bits stay; the waveform bit is set once a wave is found.
    hit.flags = std::uint16_t((selection << 4) | (hit.flags & 0x0Du));
    hit.x = std::bit_cast<float>(point.x);
    hit.y = std::bit_cast<float>(point.y);
    hit.z = NO_VALUE;
}

void FrameSelectedHits::StampDistances(std::vector<TAG_EV_DATA_OUT>& hits)
{
    if (hits.empty())
        return;
    const auto earlier = [](const TAG_EV_DATA_OUT& a, const TAG_EV_DATA_OUT& b) {
        return a.sec != b.sec ? a.sec < b.sec : a.usec < b.usec;
    };
    const TAG_EV_DATA_OUT first = *std::min_element(hits.begin(), hits.end(), earlier);
    for (TAG_EV_DATA_OUT& hit : hits) {
        const std::int64_t distance = (std::int64_t(hit.sec) - std::int64_t(first.sec)) * 1000000 +
                                      (std::int64_t(hit.usec) - std::int64_t(first.usec));
        hit.reserved2 = std::uint16_t(std::uint64_t(distance) & 0xFFFFu);
    }
}

void FrameSelectedHits::Drop()
{
    if (m_hits.empty() && m_waves.empty())
        return;
    m_hits.clear();
    m_waves.clear();
    if (m_frame.hold)
        m_frame.hold({});
}

void FrameSelectedHits::ReadDataAt(std::uint32_t count, const std::vector<std::uint32_t>& words,
                                   const std::vector<PointI>& points)
{
    Drop();
    const std::string path = m_frame.dataFile ? m_frame.dataFile() : std::string();
    // The map hands two words and one point per hit; fewer than it counts are not trusted.
    if (path.empty() || count == 0 || words.size() < 2 * std::size_t{count} || points.size() < count)
        return;
    if (m_frame.enterProjectFolder)
        m_frame.enterProjectFolder();
    BinaryFile file;
    try {
        file.open(std::filesystem::path(plat::toUtf16(path)), BinaryFile::Mode::Read);
    } catch (const FileError& error) {
        if (m_frame.showFileError)
            m_frame.showFileError(path, error);
        return;
    }
    // The group of the window the events were selected on becomes the view bar's.
    const int group = m_frame.activeGroup ? m_frame.activeGroup() : -1;
    if (group >= 0 && m_frame.shownGroup && group != m_frame.shownGroup() && m_frame.showGroup)
        m_frame.showGroup(group);
    int withWaves = 0;
    if (!ReadHits(file, Matcher(file.path()), count, words, points, withWaves))
        return;
    if (!m_hits.empty()) {
        StampDistances(m_hits);
        // Without a wave no oscilloscope could show a located hit: nothing is located.
        if (withWaves > 0 && m_frame.locate && m_frame.locate(group, m_hits) && m_frame.showLocatedInOsc)
            m_frame.showLocatedInOsc(m_hits);
        if (m_frame.showInSyncView)
            m_shown = m_frame.showInSyncView(m_hits, std::vector<long>(m_waves.begin(), m_waves.end()));
        if (m_frame.hold)
            m_frame.hold(m_hits);
    }
    file.close();
    if (m_frame.markOnMaps)
        m_frame.markOnMaps(count, words.data());
}

const HitWaveMatcher* FrameSelectedHits::Matcher(const std::filesystem::path& dataFile)
{
    const std::vector<TAG_SDO_WAVE>* waves = m_frame.oscOpen && m_frame.oscOpen() && m_frame.waves ? m_frame.waves()
                                                                                                  : nullptr;
    if (waves == nullptr || waves->empty())
        return nullptr;
    // Which channels' hits carry the wave flag is read from the file once for each pairing of
    // a data file and a wave list.
    std::error_code failed;
    MatcherKey key{dataFile, std::filesystem::file_size(dataFile, failed), {}, waves, waves->size()};
    key.written = std::filesystem::last_write_time(dataFile, failed);
    if (!m_matcherKey || !(*m_matcherKey == key)) {
        m_matcher = HitWaveMatcher::ForFile(dataFile, *waves);
        m_matcherKey = key;
    }
    return &m_matcher;
}

bool FrameSelectedHits::ReadHits(BinaryFile& file, const HitWaveMatcher* waves, std::uint32_t count,
                                 const std::vector<std::uint32_t>& words, const std::vector<PointI>& points,
                                 int& withWaves)
{
    try {
        for (std::uint32_t i = 0; i < count; ++i) {
            TAG_EV_DATA_OUT hit{};
            file.seek(words[2 * std::size_t{i}]);
            if (!m_frame.readHit || !m_frame.readHit(file, hit))
                continue;
            // The file's own wave flag tells the hit's wave before the stamp sets it anew.
            const int index = waves != nullptr ? waves->Find(hit) : -1;
            Stamp(hit, words[2 * std::size_t{i} + 1], points[i]);
            std::uint32_t wave = 0;
            if (index >= 0) {
                hit.flags |= HIT_FLAG_WAVEFORM;
                if (m_frame.showWave)
                    m_frame.showWave(std::uint32_t(index));
                wave = std::uint32_t(index) + 1;
                ++withWaves;
            }
            m_hits.push_back(hit);
            m_waves.push_back(wave);
        }
    } catch (const FileError& error) {
        if (m_frame.showFileError)
            m_frame.showFileError(plat::toUtf8(file.path().u16string()), error);
        m_hits.clear();
        m_waves.clear();
        return false;
    }
    return true;
}
