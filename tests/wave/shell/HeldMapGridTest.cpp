// A map a slot holds without computing it again (read from a spectrum file, or averaged) keeps
// the grid it was made on: when the other slot's map is computed with other Choi-Williams
// settings, the held map's time axis, columns and rows stay as they were, and it is drawn over
// the times it covers.
#include <QComboBox>
#include <QImage>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DataWindowsSupport.h"
#include "FrameTableAnswers.h"
#include "common/ui/DialogRunner.h"
#include "wave/shell/CViewBar.h"
#include "wave/shell/FrameCommands.h"
#include "wave/shell/datawnd/panes/CWaveAxisWnd.h"
#include "wave/shell/settings/CPage5.h"
#include "wave/shell/settings/CWaveletDlg.h"
#include "wave/shell/table/CWaveHeaderDlg.h"
#include "SaveRendering.h"

namespace held_map_grid {

using data_windows::Tone;
using data_windows::Windows;

// The background of a map window in colour (the cells that hold 0).
constexpr QRgb kBackground = qRgb(0x8D, 0x0B, 0xE7);

// The rightmost pixel of the lower half of a map plot as shown on the screen that is not
// background, in thousandths of the plot's width: where the band of a tone low in frequency
// ends. The read-outs are drawn at the top and stay out of it.
int BandEnd(CWaveletWnd& map)
{
    const QImage image = map.Plot()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int end = -1;
    for (int y = image.height() / 2; y < image.height(); ++y)
        for (int x = image.width() - 1; x > end; --x)
            if ((image.pixel(x, y) & 0xFFFFFF) != (kBackground & 0xFFFFFF)) {
                end = x;
                break;
            }
    return end < 0 ? -1 : (end + 1) * 1000 / image.width();
}

// What a map window shows of its map's grid, and what Export > Spectrogram writes of it.
struct Grid {
    double secondsPerColumn = 0.0;   // the time scale's units factor, µs
    int extent = 0;                  // the time axis in columns
    std::int32_t rows = 0;
    int bandEnd = 0;                 // thousandths of the plot's width
    std::size_t exportedColumns = 0; // cells exported of the first row
    double exportedStep = 0.0;       // µs between two of them
    bool operator==(const Grid&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Grid& g)
{
    return os << "{" << g.secondsPerColumn << " µs, extent " << g.extent << ", " << g.rows << " rows, band ends at "
              << g.bandEnd << " ‰, exported " << g.exportedColumns << " columns " << g.exportedStep << " µs apart}";
}

// The lines of an exported text file (UTF-16LE, CR LF), its characters taken as ASCII.
std::vector<std::string> ExportedLines(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const char c = bytes[i + 1] == 0 ? bytes[i] : '?';
        if (c == '\n')
            lines.emplace_back();
        else if (c != '\r')
            lines.back().push_back(c);
    }
    return lines;
}

Grid GridOf(Windows& w, int f, const std::string& name)
{
    CWaveletWnd& map = *w.frame->DataWindows()->Map(f);
    const CProcMan& pm = w.frame->ProcMan();
    Grid g{map.XScale()->UnitsFactor(), map.Plot()->m_nFreqExtent, pm.m_nMapLines[static_cast<std::size_t>(f)],
           BandEnd(map)};
    const std::filesystem::path path = w.dir / (name + ".txt");
    w.names.push_back(path);
    w.frame->OnCommand(f == 0 ? FrameCommands::ExportSpectrogram1 : FrameCommands::ExportSpectrogram2);
    const std::vector<std::string> lines = ExportedLines(path);
    // Line 1 is the heading; then "time\t\tfrequency\t\tvalue", row after row.
    if (lines.size() < 3)
        return g;
    const auto field = [](const std::string& line, int k) {
        std::size_t at = 0;
        for (int i = 0; i < k; ++i)
            at = line.find("\t\t", at) + 2;
        return std::stod(line.substr(at));
    };
    const double firstRow = field(lines[1], 1);
    while (g.exportedColumns + 1 < lines.size() && !lines[g.exportedColumns + 1].empty() &&
           field(lines[g.exportedColumns + 1], 1) == firstRow)
        ++g.exportedColumns;
    g.exportedStep = field(lines[2], 0) - field(lines[1], 0);
    return g;
}

// The Choi-Williams settings typed into the Common page of "Spectrogram settings".
void TypeChoiWilliamsSettings(Windows& w, const char* frequency, const char* time, const char* sigma)
{
    w.frame->OnCommand(FrameCommands::SpectrogramSettings);
    CPage5& common = w.frame->WaveletSheet()->Common();
    for (const auto& [id, text] : {std::pair{CPage5::IDC_CW_RESOLUTION, frequency}, std::pair{CPage5::IDC_CW_TIME, time},
                                   std::pair{CPage5::IDC_SIGMA, sigma}}) {
        auto* edit = common.item<QLineEdit>(id);
        ASSERT_NE(edit, nullptr) << id;
        edit->setText(text);
        edit->setModified(true);
        emit edit->editingFinished();
    }
}

struct HeldCase {
    const char* name;
    int held;           // the slot whose map is held
    bool averaged;      // held as an average of OSC-1's frames; else read from a spectrum file into OSC-2
};

class HeldChoiWilliamsMap : public ::testing::TestWithParam<HeldCase> {};

TEST_P(HeldChoiWilliamsMap, KeepsItsTimeAxisWhenTheOtherSlotsSettingsChange)
{
    const HeldCase& c = GetParam();
    Windows w;
    FrameTableAnswers header(AverageSpectraAndMaps);
    // Rows 20 kHz apart keep the map small; its columns are 2 µs apart.
    w.settings.tf.FreqResolution_CW = 20;
    w.settings.tf.TimeResolution_CW = 2;
    // A tone over the whole of each 1024-sample frame (512 µs): its band spans the time axis.
    w.OpenFrames({Tone(1024, 100, 2000, 6000), Tone(1024, 100, 2000, 4000)});
    CProcMan& pm = w.frame->ProcMan();
    auto chooseChoiWilliams = [&](int slot) {
        auto* box = w.frame->ViewBar()->item<QComboBox>(CViewBar::IDC_MAPTYPE[slot]);
        QTest::keyClick(box, Qt::Key_Down);
        QTest::keyClick(box, Qt::Key_Down);
        ASSERT_EQ(pm.m_nMapType[static_cast<std::size_t>(slot)], TfSettings::MapChoiWilliams);
    };
    chooseChoiWilliams(0);
    if (c.averaged) {
        header.Averaging([&] {
            w.frame->OnCommand(FrameCommands::ShowHeader1);
        });
        ASSERT_EQ(pm.m_nState[0], CProcMan::StateAveraged);
        ASSERT_TRUE(pm.m_bMapAveraged[0]);
        // A frame of the same recording computed beside it in OSC-2.
        w.names.push_back(w.dir / "frames.osc");
        w.frame->OnCommand(FrameCommands::OpenOsc2);
        ASSERT_EQ(pm.m_nState[1], CProcMan::StateFrame);
        chooseChoiWilliams(1);
    } else {
        w.names.push_back(w.dir / "cw.fft");
        w.frame->OnCommand(FrameCommands::SaveFft1);
        w.names.push_back(w.dir / "cw.fft");
        w.frame->OnCommand(FrameCommands::OpenFft2);
        ASSERT_EQ(pm.m_nState[1], CProcMan::StateSpectrum);
        ASSERT_EQ(pm.m_nMapType[1], TfSettings::MapChoiWilliams);
    }
    ASSERT_FALSE(pm.m_pMap[static_cast<std::size_t>(c.held)].Empty());
    const Grid before = GridOf(w, c.held, "before");
    ASSERT_EQ(before.secondsPerColumn, 2.0);
    ASSERT_EQ(before.exportedColumns, 256u) << "512 µs in columns of 2 µs";
    ASSERT_EQ(before.exportedStep, 2.0);
    ASSERT_GT(before.bandEnd, 900) << "the tone's band spans the frame";
    w.frame->grab().save(RenderPath(QString("kembra-held-cw-map-%1-before.png").arg(c.name)));

    TypeChoiWilliamsSettings(w, "10", "1", "1");
    const int computing = 1 - c.held;
    ASSERT_EQ(w.frame->DataWindows()->Map(computing)->XScale()->UnitsFactor(), 1.0)
        << "the other slot's map is computed with the new time step";
    const Grid after = GridOf(w, c.held, "after");
    EXPECT_EQ(after, before);
    w.frame->grab().save(RenderPath(QString("kembra-held-cw-map-%1-after.png").arg(c.name)));
    EXPECT_EQ(w.prompt.count(), 0u) << (w.prompt.count() ? w.prompt.questions().front().text : "");

    // Saved and opened again, the held map still opens on its own grid.
    if (c.averaged) {
        w.names.push_back(w.dir / "average.fft");
        w.frame->OnCommand(FrameCommands::SaveFft1);
        w.names.push_back(w.dir / "average.fft");
        w.frame->OnCommand(FrameCommands::OpenFft2);
        ASSERT_EQ(pm.m_nState[1], CProcMan::StateSpectrum);
        EXPECT_FALSE(pm.m_pMap[1].Empty()) << "the average was saved without its map";
        Grid reopened = GridOf(w, 1, "reopened");
        EXPECT_NEAR(reopened.bandEnd, before.bandEnd, 10);
        reopened.bandEnd = before.bandEnd;
        EXPECT_EQ(reopened, before);
        EXPECT_EQ(w.prompt.count(), 0u) << (w.prompt.count() ? w.prompt.questions().front().text : "");
    }
}

INSTANTIATE_TEST_SUITE_P(Held, HeldChoiWilliamsMap,
                         ::testing::Values(HeldCase{"spectrumFile", 1, false}, HeldCase{"average", 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The frequency resolution typed into the Wavelet page of "Spectrogram settings".
void TypeWaveletResolution(Windows& w, const char* frequency)
{
    w.frame->OnCommand(FrameCommands::SpectrogramSettings);
    auto* edit = w.frame->WaveletSheet()->Common().item<QLineEdit>(CPage5::IDC_WT_RESOLUTION);
    ASSERT_NE(edit, nullptr);
    edit->setText(frequency);
    edit->setModified(true);
    emit edit->editingFinished();
}

// The read-out of a map window's grid ("F = …").
std::string ResolutionReadOut(Windows& w, int f)
{
    for (const std::string& t : data_windows::Texts(w.frame->DataWindows()->Map(f)->Plot()))
        if (t.starts_with("F = "))
            return t;
    return "no read-out";
}

std::size_t DifferingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return static_cast<std::size_t>(std::max(a.width() * a.height(), b.width() * b.height()));
    std::size_t n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return n;
}

std::string ExportedSpectrogram(Windows& w, int f, const std::string& name)
{
    const std::filesystem::path path = w.dir / (name + ".txt");
    w.names.push_back(path);
    w.frame->OnCommand(f == 0 ? FrameCommands::ExportSpectrogram1 : FrameCommands::ExportSpectrogram2);
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class HeldWaveletMap : public ::testing::TestWithParam<const char*> {};

// A wavelet map read from a spectrum file into OSC-2 was made with rows 5 kHz apart. When
// OSC-1's map is made with another resolution, OSC-2's read-out still names its own rows,
// not a pixel of its map changes, and its export stays byte for byte the same.
TEST_P(HeldWaveletMap, KeepsItsOwnResolutionWhenTheOtherSlotsChanges)
{
    Windows w;
    w.settings.tf.FreqResolution = 5;
    w.OpenFrames({Tone(1024, 100, 2000, 6000)});
    CProcMan& pm = w.frame->ProcMan();
    QTest::keyClick(w.frame->ViewBar()->item<QComboBox>(CViewBar::IDC_MAPTYPE[0]), Qt::Key_Down);
    ASSERT_EQ(pm.m_nMapType[0], TfSettings::MapWavelet);
    w.names.push_back(w.dir / "wt.fft");
    w.frame->OnCommand(FrameCommands::SaveFft1);
    w.names.push_back(w.dir / "wt.fft");
    w.frame->OnCommand(FrameCommands::OpenFft2);
    ASSERT_EQ(pm.m_nState[1], CProcMan::StateSpectrum);
    ASSERT_EQ(pm.m_nMapType[1], TfSettings::MapWavelet);
    ASSERT_EQ(pm.m_nMapLines[1], 100) << "500 kHz in rows of 5 kHz";
    QApplication::processEvents();
    ASSERT_EQ(ResolutionReadOut(w, 1), "F = 5 kHz");
    CPlotWnd& held = *w.frame->DataWindows()->Map(1)->Plot();
    const QImage before = held.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const std::string exportedBefore = ExportedSpectrogram(w, 1, "before");
    ASSERT_GT(exportedBefore.size(), 100u);

    TypeWaveletResolution(w, GetParam());
    QApplication::processEvents();
    ASSERT_EQ(ResolutionReadOut(w, 0), std::string("F = ") + GetParam() + " kHz") << "OSC-1's map is made anew";
    EXPECT_EQ(ResolutionReadOut(w, 1), "F = 5 kHz");
    EXPECT_EQ(pm.m_nMapLines[1], 100);
    const QImage after = held.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(DifferingPixels(before, after), 0u);
    EXPECT_TRUE(ExportedSpectrogram(w, 1, "after") == exportedBefore) << "the export changed";
    w.frame->grab().save(RenderPath(QString("kembra-held-wavelet-map-%1.png").arg(GetParam())));
    EXPECT_EQ(w.prompt.count(), 0u) << (w.prompt.count() ? w.prompt.questions().front().text : "");
}

INSTANTIATE_TEST_SUITE_P(Held, HeldWaveletMap, ::testing::Values("10", "1"),
                         [](const auto& info) { return std::string("resolution") + info.param; });

} // namespace held_map_grid
