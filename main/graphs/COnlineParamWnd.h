#pragma once

#include "main/graphs/CGraphFrameWnd.h"
#include "main/graphs/ParamWindowKind.h"

#include <cstdint>
#include <string>
#include <vector>

class IOnlineFrameHost;
class IOnlineKernel;

// Every on-line parameter window: a graph frame on the kernel's graph handler list that, at
// the end of each averaging cycle, reads that interval's values (or a group of up to 61
// intervals while a data file is replayed with its history), turns them into the integer
// units of its graph and appends them. What differs between the windows (getter, conversion,
// lines, set-up, running sums) is the row of ParamWindowKind it is made with. The handler runs
// while the kernel's data thread waits: it copies into buffers that live as long as the
// window and leaves the painting to the graph's update.
class COnlineParamWnd : public CGraphFrameWnd {
    Q_OBJECT
public:
    // The largest group of intervals the kernel delivers at once; larger groups are refused.
    static constexpr std::uint32_t kMaxBulk = 61;

    COnlineParamWnd(GraphEnvironment& env, IOnlineKernel& kernel, const ParamWindowKind& kind,
                    IOnlineFrameHost* host = nullptr, QWidget* parent = nullptr);
    ~COnlineParamWnd() override;

    // Creates the frame and joins the graph handler list; false (nothing shown) when the
    // kernel refuses the registration.
    bool Create(const std::string& title, int windowType);
    // The graph's set-up after creation; the argument is the parametric input of CParametWnd.
    void SetUp(int argument);

    // A parametric input's window takes the input's current name into its title.
    void UpdateTitle();

    const ParamWindowKind& Kind() const { return m_kind; }
    int Input() const { return m_input; }
    std::uint32_t LineCount() const { return m_lineCount; }
    // Intervals converted but not yet taken by the graph.
    bool HasPendingValues() const { return m_pendingIntervals != 0; }
    // The running sums of the run-on and summary windows, per line.
    const std::vector<double>& Sums() const { return m_sums; }

    // The radio parameter of kind 0 to 4 as shown: raw unless the axis normalises it.
    static std::int32_t RadioLevel(std::uint32_t raw, int kind, bool normalise);

protected:
    plat::Messenger::LResult OnKernelMessage(std::uint32_t msg, plat::Messenger::WParam wParam,
                                             plat::Messenger::LParam lParam) override;

private:
    void QueryStart(plat::Messenger::LParam lParam);
    void StartBars();
    void StartScatter();
    bool AllocateBuffers(bool bulk);
    void SetTimeRange();
    void OnShowChannel();
    void OnCycleEnd(std::uint32_t row, plat::Messenger::LParam lParam);
    // Copies n rows of the getter's values (or their products) into the raw buffer.
    bool Fetch(std::uint32_t row, std::uint32_t n);
    void ConvertRows(std::uint32_t n, bool bulk, std::int32_t* out);
    // Keeps converted intervals for the graph, which takes them (and draws them) once the
    // kernel's thread has been let go; `at` gives their places on the time axis (none: each
    // follows the last).
    void Queue(const std::int32_t* values, std::uint32_t n, const std::uint32_t* at = nullptr);
    void Drain();
    void DropPending();
    void AddScatterPoints(std::uint32_t n);
    std::int32_t Convert(double value, std::uint32_t line, std::uint32_t interval, bool bulk) const;
    void ReportNoMemory() const;

    GraphEnvironment& m_environment;
    IOnlineKernel& m_kernel;
    const ParamWindowKind& m_kind;
    IOnlineFrameHost* m_host;
    int m_input = 0;
    // Lines of the graph and values per row of the kernel's storage.
    std::uint32_t m_lineCount = 0;
    std::uint32_t m_width = 0;
    std::uint32_t m_cycles = 0;
    std::uint32_t m_mantissa = 0;
    std::uint32_t m_measTime = 0;
    // One interval's values; empty until a start found lines to show.
    std::vector<std::int32_t> m_interval;
    // Up to 61 intervals; empty unless the replay history was on at the start.
    std::vector<std::int32_t> m_bulk;
    // The kernel's values of the rows read, widened (points keep four values per line).
    std::vector<double> m_raw;
    std::vector<double> m_sums;
    // Converted intervals the graph has not taken yet.
    std::vector<std::int32_t> m_pending;
    std::uint32_t m_pendingIntervals = 0;
    // Their places on the time axis, when the kernel gave one for each.
    std::vector<std::uint32_t> m_pendingAt;
    bool m_drainQueued = false;
};
