// The view bar's switches as the analyst uses them: each change shows on the windows at
// once, without moving to another frame and back.
#include <QCheckBox>
#include <QComboBox>
#include <QImage>

#include <cmath>

#include "DataWindowsSupport.h"
#include "wave/shell/CViewBar.h"
#include "wave/shell/datawnd/CMyWnd.h"
#include "wave/shell/datawnd/panes/CWaveAxisWnd.h"

namespace {

using data_windows::Tone;
using data_windows::Windows;

QImage Picture(QWidget* w)
{
    return w->grab().toImage();
}

// The spectrum's peak as the window shows it: the top of its Y scale, which the window sets
// to the largest value it draws.
std::int32_t ShownPeak(const CSpectrumViewWnd& w)
{
    return w.YScale()->GetState().maximum;
}

// A click on the box's square, as the analyst ticks it.
void Click(CViewBar& bar, int id)
{
    QCheckBox* box = bar.item<QCheckBox>(id);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
}

// The next entry of a view-bar box, chosen from the keyboard as an operator may.
void ChooseNext(CViewBar& bar, int id)
{
    QComboBox* box = bar.item<QComboBox>(id);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down);
}

TEST(ViewBarTest, LogShowsTheSpectrumAndTheMapInDecibelsAtOnce)
{
    Windows w;
    w.Open(Tone(2000, 100, 2000, 8000));
    CViewBar& bar = *w.frame->ViewBar();
    ChooseNext(bar, CViewBar::IDC_MAPTYPE[0]); // a wavelet map
    ASSERT_EQ(w.frame->ProcMan().m_nMapType[0], TfSettings::MapWavelet);
    EXPECT_EQ(w.map->CaptionText(), "1. Wavelet-spectrogram: Frequency,kHz / Time,mks");
    EXPECT_EQ(w.spectrum->CaptionText(), "1. Spectral power: (J*1e-26/kHz)^1/2 / kHz");
    const QImage spectrum = Picture(w.spectrum->Plot());
    const QImage map = Picture(w.map->Plot());
    const std::int32_t linearPeak = ShownPeak(*w.spectrum);

    Click(bar, CViewBar::IDC_LOG[0]);
    EXPECT_TRUE(bar.item<QCheckBox>(CViewBar::IDC_LOG[0])->isChecked());
    EXPECT_EQ(w.spectrum->CaptionText(), "1. Spectral power: dB / kHz");
    EXPECT_EQ(w.map->CaptionText(), "1. Wavelet-spectrogram-log: Frequency,kHz / Time,mks");
    // 10 ln of the amplitude: the peak is shown in decibels, far below its linear value.
    const double peak = w.frame->ProcMan().m_dSpectrumMax[0];
    EXPECT_EQ(ShownPeak(*w.spectrum), static_cast<std::int32_t>(peak));
    EXPECT_NEAR(peak, 10.0 * std::log(double(linearPeak)), 1.0);
    EXPECT_NE(Picture(w.spectrum->Plot()), spectrum);
    EXPECT_NE(Picture(w.map->Plot()), map);

    Click(bar, CViewBar::IDC_LOG[0]);
    EXPECT_EQ(w.spectrum->CaptionText(), "1. Spectral power: (J*1e-26/kHz)^1/2 / kHz");
    EXPECT_EQ(ShownPeak(*w.spectrum), linearPeak);
    EXPECT_EQ(Picture(w.spectrum->Plot()), spectrum);
}

TEST(ViewBarTest, HannWindowLowersTheShownPeakAtOnce)
{
    Windows w;
    w.Open(Tone(2000, 100, 2000, 8000));
    CViewBar& bar = *w.frame->ViewBar();
    const QImage before = Picture(w.spectrum->Plot());
    const std::int32_t rectangular = ShownPeak(*w.spectrum);
    ASSERT_GT(rectangular, 1000);

    ChooseNext(bar, CViewBar::IDC_WINDOW[0]);
    EXPECT_EQ(bar.item<QComboBox>(CViewBar::IDC_WINDOW[0])->currentText(), "Hann");
    EXPECT_EQ(w.frame->ProcMan().m_nWindowKind[0], 1);
    // The squared sine of the window halves a steady tone's amplitude.
    const std::int32_t hann = ShownPeak(*w.spectrum);
    EXPECT_NEAR(double(hann) / rectangular, 0.5, 0.05);
    EXPECT_EQ(hann, static_cast<std::int32_t>(w.frame->ProcMan().m_dSpectrumMax[0]));
    EXPECT_NE(Picture(w.spectrum->Plot()), before);
}

TEST(ViewBarTest, FullWinOffTakesTheSpectrumOverTheIntervalAndMarksIt)
{
    Windows w;
    w.Open(Tone(4000, 100, 2000, 8000));
    CViewBar& bar = *w.frame->ViewBar();
    const QImage signal = Picture(w.osc->Plot());
    const std::int32_t whole = ShownPeak(*w.spectrum);
    // A file opens with its interval over the first half of its samples.
    ASSERT_EQ(w.frame->ProcMan().m_nIntervalBegin[0], 0);
    ASSERT_EQ(w.frame->ProcMan().m_nIntervalEnd[0], 2000);

    Click(bar, CViewBar::IDC_FULLWIN[0]);
    EXPECT_EQ(w.frame->ProcMan().m_bWholeWindow[0], 0);
    EXPECT_TRUE(bar.item(CViewBar::IDC_SI_END_SPIN[0])->isEnabled());
    // 2001 of the 4000 samples: about half the amplitude.
    EXPECT_NEAR(double(ShownPeak(*w.spectrum)) / whole, 2001.0 / 4000.0, 0.03);
    EXPECT_NE(Picture(w.osc->Plot()), signal) << "the interval's ends are marked on the signal";

    Click(bar, CViewBar::IDC_FULLWIN[0]);
    EXPECT_EQ(ShownPeak(*w.spectrum), whole);
    EXPECT_EQ(Picture(w.osc->Plot()), signal);
}

} // namespace
