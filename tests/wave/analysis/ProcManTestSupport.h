#pragma once

// Helpers shared by the tests that drive the processing manager's maps, filters, outlining
// and recognition.

#include "wave/analysis/CProcMan.h"
#include "wave/files/OscFileReader.h"

#include "OscFixture.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace pmtest {

// What the manager asked of the windows, in order, as "Call:f".
class RecordingViews : public IProcManViews {
public:
    bool HasMapWindow(int f) override { return f < 2 && windows[f]; }
    void UpdateMapAxes(int f) override { calls.push_back("Axes:" + std::to_string(f)); }
    void RedrawMap(int f) override { calls.push_back("Redraw:" + std::to_string(f)); }
    void ClearMap(int f) override { calls.push_back("Clear:" + std::to_string(f)); }
    void InvalidateMap(int f) override { calls.push_back("Invalidate:" + std::to_string(f)); }
    void RedrawSpectrum(int f) override { calls.push_back("Spectrum:" + std::to_string(f)); }
    void SetMapMarkers(int f, std::int32_t t1, std::int32_t t2) override
    {
        calls.push_back("Markers:" + std::to_string(f));
        markers = {t1, t2};
    }

    bool windows[2] = {true, true};
    std::vector<std::string> calls;
    std::pair<std::int32_t, std::int32_t> markers{};
};

class RecordingStatusBar : public TfProgress {
public:
    void Begin(std::uint32_t textId, std::int32_t range) override { begins.emplace_back(textId, range); }
    void Step() override { ++steps; }
    void End() override { ++ends; }

    std::vector<std::pair<std::uint32_t, std::int32_t>> begins;
    int steps = 0;
    int ends = 0;
};

// A waveform file opened with its records handed to the manager, as the opener does.
struct OpenFile {
    OpenFile(const OscFixture& fx, CProcMan& pm, int f) : path(dir / "f.osc")
    {
        fx.write(path);
        EXPECT_EQ(reader.open(path), OscError::None);
        EXPECT_EQ(reader.ReadOscFrames(records, reader.frameCount()), OscError::None);
        pm.SetFrames(f, records);
        pm.m_pFrameMarks[f].assign(records.size(), 0);
        pm.m_nFormatKey[f] = OscFileReader::FormatKey(records[0]);
    }
    BinaryFile& file() { return reader.file(); }

    TempDir dir;
    std::filesystem::path path;
    OscFileReader reader;
    std::vector<TAG_OSC_FRAME_INFO> records;
};

// Frame records held in memory only, for the searches that read nothing from a file.
inline std::vector<TAG_OSC_FRAME_INFO> Records(std::size_t count, std::uint32_t rateKHz, std::uint32_t samples)
{
    std::vector<TAG_OSC_FRAME_INFO> records(count);
    for (TAG_OSC_FRAME_INFO& r : records) {
        r = {};
        r.wave.rateKHz = rateKHz;
        r.wave.samples = samples;
        r.wave.durationUs = rateKHz ? samples * 1000 / rateKHz : 0;
        r.wave.mkvPerUnit = 1.0;
    }
    return records;
}

} // namespace pmtest
