#pragma once

// What the data-window tests share: mouse events sent to a plot, frames of a tone, a main
// frame with one file's windows shown, and the lines a plot draws on a recording canvas.
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTest>

#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "common/ui/RecordingCanvas.h"
#include "wave/shell/datawnd/COscWnd.h"
#include "wave/shell/datawnd/CSpectrumViewWnd.h"
#include "wave/shell/datawnd/CWaveletWnd.h"
#include "wave/shell/datawnd/DataWindowSet.h"
#include "wave/shell/datawnd/panes/CPlotWnd.h"

namespace data_windows {

inline void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

inline void Drag(QWidget* w, QPoint from, QPoint to)
{
    Mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton);
    Mouse(w, QEvent::MouseMove, from, Qt::LeftButton);
    Mouse(w, QEvent::MouseMove, to, Qt::LeftButton);
    Mouse(w, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

inline std::vector<std::int16_t> Tone(std::size_t n, double kHz, double rateKHz, double amplitude)
{
    std::vector<std::int16_t> s(n);
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<std::int16_t>(std::lround(amplitude * std::sin(2.0 * std::numbers::pi * kHz * i / rateKHz)));
    return s;
}

struct Windows : ShellFixture {
    using ShellFixture::ShellFixture;
    // A file of `frames` frames of the given samples, opened into OSC-1 with its windows shown.
    void Open(const std::vector<std::int16_t>& samples, std::size_t frames = 1)
    {
        OpenFrames(std::vector<std::vector<std::int16_t>>(frames, samples));
    }
    // A file of one frame for each list of samples, opened as Open does.
    void OpenFrames(const std::vector<std::vector<std::int16_t>>& frameSamples)
    {
        OscFixture fx;
        for (const auto& samples : frameSamples)
            fx.frames.push_back(FixtureFrame{0, 2000, samples});
        const auto path = dir / "frames.osc";
        fx.write(path);
        frame->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        frame->SetTargetSlot(0);
        ASSERT_TRUE(frame->DataFileOpen(path));
        osc = frame->DataWindows()->Osc(0);
        spectrum = frame->DataWindows()->Spectrum(0);
        map = frame->DataWindows()->Map(0);
        ASSERT_NE(osc, nullptr);
        ASSERT_NE(spectrum, nullptr);
        ASSERT_NE(map, nullptr);
    }
    std::string Pane(int n) const
    {
        return frame->statusBar()->findChild<QLabel*>(QString("pane%1").arg(n))->text().toStdString();
    }
    COscWnd* osc = nullptr;
    CSpectrumViewWnd* spectrum = nullptr;
    CWaveletWnd* map = nullptr;
};

// What a plot draws on the screen, recorded.
inline void RecordScreen(CPlotWnd* plot, RecordingCanvas& rec)
{
    EXPECT_TRUE(plot->PrepareDC(rec, plot->Range(), plot->rect()));
    plot->Draw(rec, false);
}

// Every straight segment drawn, a polyline of n points counting as n - 1 segments.
inline std::vector<GdiCanvas::Primitive> Recorded(CPlotWnd* plot)
{
    RecordingCanvas rec;
    RecordScreen(plot, rec);
    std::vector<GdiCanvas::Primitive> segments;
    for (const auto& p : rec.primitives()) {
        if (p.shape != GdiCanvas::Shape::Line && p.shape != GdiCanvas::Shape::Polyline)
            continue;
        // The pen and the rest once; each segment then takes only its own two points (a
        // copy of a long polyline's points per segment made this quadratic).
        GdiCanvas::Primitive line = p;
        line.shape = GdiCanvas::Shape::Line;
        line.points.clear();
        for (std::size_t i = 0; i + 1 < p.points.size(); ++i) {
            segments.push_back(line);
            segments.back().points = {p.points[i], p.points[i + 1]};
        }
    }
    return segments;
}

// The texts a plot draws on the screen.
inline std::vector<std::string> Texts(CPlotWnd* plot)
{
    RecordingCanvas rec;
    RecordScreen(plot, rec);
    std::vector<std::string> texts;
    for (const auto& t : rec.primitives(GdiCanvas::Shape::Text))
        texts.push_back(t.text);
    return texts;
}

inline std::vector<std::uint8_t> SectionRecords(const std::vector<std::array<std::int32_t, 3>>& sections)
{
    std::vector<std::uint8_t> bytes(sections.size() * 92, 0);
    for (std::size_t j = 0; j < sections.size(); ++j)
        std::memcpy(bytes.data() + j * 92, sections[j].data(), 12);
    return bytes;
}

inline std::size_t LinesOfColour(const std::vector<GdiCanvas::Primitive>& lines, COLORREF colour, int style)
{
    std::size_t n = 0;
    for (const auto& p : lines)
        n += p.pen.color == colour && p.pen.style == style ? 1 : 0;
    return n;
}

} // namespace data_windows
