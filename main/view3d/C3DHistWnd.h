#pragma once

#include "main/view3d/C3DFrameWnd.h"
#include "main/view3d/model/Post3DValues.h"

#include <cstdint>
#include <string>
#include <vector>

class IOnlineKernel;
class IPost3DData;
struct HistogramDescription;

// How the hits are distributed over two parameters: bars over (X, Y) bins in the data box whose
// height counts the hits of the bin, a line per channel or one for all. The post-processing
// manager makes it from a histogram descriptor with a second parameter, hands it every block
// of new hits and empties it when it reads the data again.
class C3DHistWnd final : public C3DFrameWnd {
    Q_OBJECT
public:
    // The words of the manager's descriptor the window reads.
    struct Description {
        std::int32_t xCode = 13;
        std::int32_t yCode = 5;
        float binX = 1; // in the parameter's unit
        float binY = 1;
        bool cumulative = false;
        bool oneLine = false;
    };
    // From the manager's 48-byte histogram descriptor: word 1 the second parameter, word 3
    // its bin width.
    static Description FromDescriptor(const HistogramDescription& d);

    C3DHistWnd(GraphEnvironment& env, IOnlineKernel& kernel, IPost3DData& data, QWidget* parent = nullptr);

    bool Create(const std::string& title);
    bool Init(const Description& d);
    // Empties the histogram; false, with the operator told, when the lines or the table of
    // previous hit times cannot be made.
    bool Recalc(bool resetAxes);
    void OnNewData(unsigned flags);

    std::uint32_t BinX() const { return m_binX; }
    std::uint32_t BinY() const { return m_binY; }
    std::uintptr_t LastRefresh() const { return m_lastRefresh; }

protected:
    plat::Messenger::LResult OnKernelMessage(std::uint32_t msg, plat::Messenger::WParam wParam,
                                             plat::Messenger::LParam lParam) override;

private:
    std::uint32_t BinOf(int axis, int code, float width);

    IOnlineKernel& m_kernel;
    IPost3DData& m_data;
    std::uint32_t m_channels = 0;
    std::uint32_t m_binX = 1;
    std::uint32_t m_binY = 1;
    Description m_desc;
    // Each channel's previous hit, also when one line counts them all.
    std::vector<post3d::HitTime> m_previous;
    std::uintptr_t m_lastRefresh = 0;
};
