// The hits of the located events selected on a map, read from the data file and paired with
// the waves of the open waveform file: a hit holds the wave recorded with it, whatever waves
// its span overlaps.
#include "main/frame/app/FrameSelectedHits.h"

#include "TempDir.h"
#include "platform/BinaryFile.h"
#include "tests/main/frame/files/DataFileBuilder.h"

#include <gtest/gtest.h>

namespace {

// Hits of one channel 400 us apart that last 3 ms each, so that each wave's span overlaps
// several of them; hits 2 and 5 were recorded with a wave (when `flagged`).
struct SelectedFile {
    explicit SelectedFile(bool flagged)
    {
        DataFileBuilder file(4);
        for (std::uint32_t i = 0; i < 7; ++i) {
            TAG_EV_DATA_OUT hit{};
            hit.sec = 1000;
            hit.usec = 400 * i;
            hit.channel = 1;
            hit.duration = 3000;
            if (flagged && (i == 2 || i == 5))
                hit.flags = HIT_FLAG_WAVEFORM;
            words.push_back(static_cast<std::uint32_t>(file.bytes.size()));
            words.push_back(i + 1);
            points.push_back({0, 0});
            file.Add(5, 52, 1, &hit);
        }
        TempDir::WriteAll(path, file.bytes);
        for (const std::int32_t usec : {800, 2000}) {
            TAG_SDO_WAVE wave{};
            wave.channel = 1;
            wave.time = {1000, usec};
            wave.durationUs = 2000;
            waves.push_back(wave);
        }
    }

    // The frame around the selection: the data file loaded, the waveform file open.
    FrameSelectedHits::Frame Services()
    {
        FrameSelectedHits::Frame frame;
        frame.dataFile = [this] { return path.string(); };
        frame.oscOpen = [] { return true; };
        frame.waves = [this] { return &waves; };
        frame.readHit = [](BinaryFile& file, TAG_EV_DATA_OUT& hit) {
            std::uint32_t tag = 0;
            file.readExact(&tag, sizeof tag);
            file.readExact(&hit, sizeof hit);
            return true;
        };
        return frame;
    }

    TempDir dir;
    std::filesystem::path path = dir / "selected.qrd";
    std::vector<std::uint32_t> words;
    std::vector<PointI> points;
    std::vector<TAG_SDO_WAVE> waves;
};

TEST(FrameSelectedHits, EachHeldHitHoldsTheWaveRecordedWithIt)
{
    const struct {
        bool flagged;
        std::vector<std::uint32_t> waves;
    } cases[] = {
        {true, {0, 0, 1, 0, 0, 2, 0}},
        // A file whose hits carry no wave flag: the first wave each hit's span overlaps.
        {false, {1, 1, 1, 1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        SelectedFile file(c.flagged);
        FrameSelectedHits selection(file.Services());
        selection.ReadDataAt(7, file.words, file.points);
        EXPECT_EQ(selection.Waves(), c.waves) << (c.flagged ? "flagged" : "no flags");
        ASSERT_EQ(selection.Hits().size(), 7u);
        for (std::size_t i = 0; i < 7; ++i)
            EXPECT_EQ((selection.Hits()[i].flags & HIT_FLAG_WAVEFORM) != 0, c.waves[i] != 0) << "hit " << i;
    }
}

} // namespace
