#pragma once

#include "main/graphs/CGraphFrameWnd.h"
#include "main/post/criteria/engine/EntropyEvaluator.h"
#include "main/post/criteria/engine/StatResultFile.h"

#include <functional>
#include <memory>
#include <string>

class IEntropyKernel;
struct StatCriterionSettings;
struct TAG_MEAS_HEADER;

// The statistical criterion's window: one point per sample of each selected channel, the
// entropy of the X parameter against a statistic of the Y parameter, one line per channel,
// and on request the result text file. It evaluates the hits of a data file being read; the
// main window feeds it the new-data and end-of-data notices.
class CEntropyWnd : public CGraphFrameWnd {
    Q_OBJECT
public:
    // "X criterion": the window's first title and the caption of its messages.
    static constexpr std::uint32_t kTitleText = 21044;
    static constexpr std::uint32_t kTooFewText = 20208;
    static constexpr std::uint32_t kTooFewCaption = 20209;
    static constexpr std::uint32_t kNoFileText = 20210;
    static constexpr std::uint32_t kNoMemoryText = 20212;
    // Not one of the desktop's window types: the frame lists the window for printing and
    // pages, but the desktop neither saves it nor takes it for a graph window of its own.
    static constexpr int kWindowType = 0;

    CEntropyWnd(GraphEnvironment& env, IEntropyKernel& kernel, StatCriterionSettings& settings,
                QWidget* parent = nullptr);
    ~CEntropyWnd() override;

    bool Create();
    // Scatter points, the Y axis's scale by the Y key; the X axis shows the entropy.
    void InitAxes();
    // The title names the Y statistic, the Y and the X parameters; the range follows them.
    void UpdateAxisTitles();
    // The ranges of the histograms: the loaded file's statistics where Auto is set.
    void PrepareRanges();
    // A new evaluation: the result file, the channels, the lines.
    void StartEvaluation(const TAG_MEAS_HEADER& header);
    // New hits (final 0) or the end of the data (final 1).
    void OnNewData(bool final);
    // The frame's "only new points" (4) and "all points again" (5) actions.
    void OnKernelNotify(int action);
    // Another configuration was taken: the samples drawn were of the data before it.
    void ForgetSamples();

    // The file's largest hit count of a selected channel; none: unknown (no check).
    std::function<std::uint32_t()> fileHitsAvailable;
    // A message box: text, caption, type.
    std::function<void(const std::string&, const std::string&, unsigned)> message;

    const EntropyEvaluator& Evaluator() const { return m_evaluator; }
    std::size_t Samples() const { return m_samples; }

protected:
    plat::Messenger::LResult OnKernelMessage(std::uint32_t msg, plat::Messenger::WParam wParam,
                                             plat::Messenger::LParam lParam) override;

private:
    void OnSample(const StatSample& sample);
    std::string Text(std::uint32_t id) const;
    void Say(std::uint32_t textId, std::uint32_t captionId, unsigned type);

    GraphEnvironment& m_env;
    IEntropyKernel& m_kernel;
    StatCriterionSettings& m_settings;
    EntropyEvaluator m_evaluator;
    StatResultFile m_file;
    bool m_failed = false;
    bool m_started = false;
    std::size_t m_samples = 0;
};
