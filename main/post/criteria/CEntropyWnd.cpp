/*
 * Draws the samples of a statistical evaluation as scatter points and writes them to a text file
 * on request. StartEvaluation opens the file, sets the histogram ranges, starts the evaluator and
 * makes one line per channel; only then does OnNewData pass hits on. The evaluator answers through
 * its onSample callback, and OnSample adds the file row and the point. The settings are shared by
 * reference with their owner, and an evaluation writes to them: it stores the hits available and
 * the data duration and clears the save option when the file is done or cannot be made.
 */
#include "main/post/criteria/CEntropyWnd.h"

#include "common/TagMeasHeader.h"
#include "kernel/data/DataManCodes.h"
#include "main/graphs/CAxisWnd.h"
#include "main/graphs/CGraphWnd.h"
#include "main/graphs/DisplayCodes.h"
#include "main/graphs/GraphEnvironment.h"
#include "main/graphs/TimeAxisStart.h"
#include "main/post/criteria/IEntropyKernel.h"
#include "main/post/criteria/engine/StatCriterionSettings.h"
#include "platform/StringTable.h"
#include "platform/Utf.h"
#include "platform/UserPrompt.h"

#include <algorithm>
#include <limits>

using namespace stat_params;

namespace {

constexpr std::uint32_t kCannotCreateFile = 25650;
constexpr std::uint32_t kNoMemory = 25651;

} // namespace

CEntropyWnd::CEntropyWnd(GraphEnvironment& env, IEntropyKernel& kernel, StatCriterionSettings& settings,
                         QWidget* parent)
    : CGraphFrameWnd(env, parent), m_env(env), m_kernel(kernel), m_settings(settings), m_evaluator(kernel)
{
    // The callback holds this window's address; the evaluator is a member, so it does not outlive
    // the window.
    m_evaluator.onSample = [this](const StatSample& sample) { OnSample(sample); };
    // The default goes to the environment's prompt; the member is public and may be replaced or
    // emptied, which Say allows for.
    message = [this](const std::string& text, const std::string& caption, unsigned type) {
        m_env.prompt.messageBox(text, caption, type);
    };
}

CEntropyWnd::~CEntropyWnd()
{
    // An evaluation may be left before its final data, with the file still open.
    m_file.Close();
}

bool CEntropyWnd::Create()
{
    // The handler is registered only when the frame could be created.
    return CGraphFrameWnd::Create(Text(kTitleText), kWindowType) && RegisterHandler(HLIST_GRAPH, WM_QUERYDATA);
}

std::string CEntropyWnd::Text(std::uint32_t id) const
{
    return m_env.strings.get(id);
}

void CEntropyWnd::Say(std::uint32_t textId, std::uint32_t captionId, unsigned type)
{
    if (message)
        message(Text(textId), captionId != 0 ? Text(captionId) : std::string(), type);
}

void CEntropyWnd::InitAxes()
{
    // A change of the default graph settings reaches this window's own Y axis.
    RemoveSecondYAxis();
    Graph()->Model().SetGraphType(graph_kind::SCATTER, 0);
    CAxisWnd& y = *YAxis();
    // Y values are held in tenths, so a stored 125 reads 12.5. The X axis below holds thousandths.
    y.SetValueFactor(0.1);
    y.SetDecimals(1);
    const int log = LogScale(m_settings.yKey);
    if (log == 0) {
        // The axis is taken back to linear through a copy of its state before the log scale is
        // forbidden. Results of LogScale other than 0 and 1 leave the axis's scale as it is.
        if (y.State().log != 0) {
            AxisState linear = y.State();
            linear.log = 0;
            y.SetState(&linear, false);
        }
        y.AllowLogScale(false);
    } else if (log == 1) {
        y.AllowLogScale(true);
        y.Recalc();
    }
    XAxis()->SetValueFactor(0.001);
    XAxis()->SetDecimals(3);
}

void CEntropyWnd::UpdateAxisTitles()
{
    GraphModel& model = Graph()->Model();
    model.SetAutoScale(YAxis()->State().autoRange, true);
    // The entropy lies between 0 and 1 whatever the points: the X range stays put.
    model.SetAutoScaleX(false, false);
    Graph()->SetPlotStyle(0, false);
    const char* prefix = m_settings.yStatistic == kMax    ? "max( "
                         : m_settings.yStatistic == kMode ? "mode( "
                         : m_settings.yStatistic == kMean ? "mean( "
                                                          : " ";
    const std::string title = prefix + Text(stat_params::TitleText(m_settings.yKey)) + " ) / X( " +
                              Text(stat_params::TitleText(m_settings.xKey)) + " )";
    setWindowTitle(QString::fromStdString(title));
    // The limits are in stored units: 1000 times the X factor 0.001 is an entropy of 1, and the 10
    // before the Y range undoes the Y factor 0.1.
    SetRange(0, static_cast<std::int32_t>(10 * YRangeFactor(m_settings.yKey)), 1000, 0, false);
}

void CEntropyWnd::PrepareRanges()
{
    std::array<double, kCount> lower{};
    std::array<double, kCount> upper{};
    for (std::size_t i = 0; i < static_cast<std::size_t>(kCount); ++i) {
        lower[i] = m_settings.rangeMin[i];
        upper[i] = m_settings.rangeMax[i];
        // If the kernel has no range for a parameter, the one from the settings stays in force.
        // The file's range goes into the local arrays only, so the typed limits in the settings
        // are not overwritten.
        if (m_settings.autoRange[i] == 1) {
            double lo = 0;
            double hi = 0;
            if (m_kernel.FileRange(kKeys[i], lo, hi)) {
                lower[i] = lo;
                upper[i] = hi;
            }
        }
    }
    m_evaluator.SetRanges(lower, upper, m_settings.intervals);
}

void CEntropyWnd::StartEvaluation(const TAG_MEAS_HEADER& header)
{
    // m_started stays false until the end of this method, so OnNewData does nothing after an early
    // return.
    m_failed = false;
    m_started = false;
    m_samples = 0;
    m_file.Close();
    if (m_settings.saveToFile != 0) {
        m_settings.withHistogram = 0;
        if (!m_file.Create(m_settings.resultFile)) {
            // The evaluation goes on without a file, and the cleared option keeps OnSample from
            // writing rows.
            Say(kCannotCreateFile, 0, plat::MB_OK);
            m_settings.saveToFile = 0;
        } else {
            StatResultFile::Units units;
            units.seconds = Text(28341);
            units.dB = Text(28335);
            units.microvolts = Text(28336);
            units.joules = Text(28337);
            units.microseconds = Text(28338);
            units.kilohertz = Text(28339);
            units.intervalGroup = Text(28342);
            m_file.WriteHeader(units);
            if (const auto failure = m_file.TakeFailure())
                m_kernel.ShowFileError(plat::toUtf8(m_settings.resultFile.u16string()), *failure);
        }
    }
    const std::uint32_t channels = m_kernel.Channels();
    const bool replaying = m_kernel.Replaying();
    std::uint32_t expected = 0;
    if (replaying) {
        // Without the callback the former hit count is kept. The greatest 32-bit value stands for
        // an unknown count: it passes the check below and gives no estimate of the points.
        m_settings.hitsAvailable = fileHitsAvailable ? fileHitsAvailable() : m_settings.hitsAvailable;
        m_settings.dataDuration = header.pulsesSum == -1 ? std::numeric_limits<std::uint32_t>::max()
                                                       : static_cast<std::uint32_t>(header.stopTime - header.startTime);
        if (m_settings.hitsAvailable < m_settings.hitsPerSample) {
            Say(kTooFewText, kTooFewCaption, plat::MB_OK | plat::MB_ICONINFORMATION);
            m_failed = true;
            return;
        }
        // An estimate of the points per line. 10000 hits, 100 per sample, a step of 50 and 4
        // channels give 9900 / 50 + 4 + 1 = 203. The check above keeps the subtraction from
        // wrapping below zero.
        if (m_settings.hitsAvailable != std::numeric_limits<std::uint32_t>::max())
            expected = (m_settings.hitsAvailable - m_settings.hitsPerSample) / m_settings.Step() + channels + 1;
    }
    PrepareRanges();
    m_evaluator.Start(m_settings, channels, static_cast<std::uint32_t>(header.startTime));
    // At least 64 points are reserved per line. If the memory is short, the user is told and the
    // evaluation still runs; OnSample drops points that have no line.
    if (channels != 0 && !Graph()->Model().CreateLinesDiff(channels, std::max<std::uint32_t>(expected, 64), 0, true))
        ShowOutOfMemory(m_env);
    m_started = true;
}

void CEntropyWnd::OnNewData(bool final)
{
    // The end of the data may be told after the reading flag has dropped.
    if (m_failed || !m_started || (!final && !m_kernel.Replaying()))
        return;
    const std::uint32_t channels = m_kernel.Channels();
    // The hits of all channels go in before the one Evaluate call for this cycle.
    for (std::uint32_t channel = 0; channel < channels; ++channel) {
        std::uint32_t count = 0;
        const TAG_EV_DATA_OUT* hits = m_kernel.CycleHits(channel, &count);
        if (hits != nullptr && count != 0)
            m_evaluator.Add(hits, count);
    }
    m_evaluator.Evaluate(final);
    if (final && m_settings.saveToFile != 0) {
        // The save option holds for one evaluation; the next writes no file unless it is set
        // again.
        m_settings.saveToFile = 0;
        m_file.Close();
    }
    Graph()->Invalidate();
}

void CEntropyWnd::OnKernelNotify(int action)
{
    if (action == 4)
        Graph()->Model().ClearOrRestoreData(true);
    else if (action == 5)
        Graph()->Model().ClearOrRestoreData(false);
}

void CEntropyWnd::ForgetSamples()
{
    // The evaluation ends with its data; the next start or file read evaluates afresh. A
    // result file still open keeps the rows it has.
    m_started = false;
    m_samples = 0;
    m_file.Close();
    GraphModel& model = Graph()->Model();
    // The same number of lines is made anew without points, so the channels keep their line
    // numbers.
    const auto lines = static_cast<std::uint32_t>(model.Series().size());
    if (lines != 0 && !model.CreateLinesDiff(lines, 64, 0, true))
        ShowOutOfMemory(m_env);
    // The axes as the window opened, not refitted to no points.
    UpdateAxisTitles();
    Graph()->Invalidate();
}

void CEntropyWnd::OnSample(const StatSample& sample)
{
    ++m_samples;
    if (m_settings.saveToFile != 0 && m_file.IsOpen()) {
        m_file.WriteRow(sample);
        // The rows before the failure stay whole in the file; it takes no more.
        if (const auto failure = m_file.TakeFailure())
            m_kernel.ShowFileError(plat::toUtf8(m_settings.resultFile.u16string()), *failure);
    }
    GraphModel& model = Graph()->Model();
    // The sample is counted and written to the file even when its channel has no line to draw it
    // on.
    if (static_cast<std::size_t>(sample.channel) < model.Series().size())
        model.AddPointXY(static_cast<std::uint32_t>(sample.channel), sample.x, sample.y, 0);
}

plat::Messenger::LResult CEntropyWnd::OnKernelMessage(std::uint32_t msg, plat::Messenger::WParam wParam,
                                                      plat::Messenger::LParam lParam)
{
    // Other messages belong to the frame. Of the data queries, the three named codes are handled
    // here, and the rest are taken as display codes.
    if (msg != WM_QUERYDATA)
        return CGraphFrameWnd::OnKernelMessage(msg, wParam, lParam);
    if (wParam == DATALOADED)
        Graph()->Model().FitTimeAxis();
    else if (wParam == QUERYSTART)
        UpdateAxisTitles();
    else if (wParam == SHOWCHANNEL)
        Graph()->Model().Refit(false, false);
    else
        ApplyDisplayCode(*this, wParam);
    return 1;
}
