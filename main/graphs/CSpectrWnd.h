#pragma once

#include "main/graphs/CGraphFrameWnd.h"
#include "main/graphs/OscInputs.h"
#include "main/graphs/model/OscSpectrum.h"

#include <vector>

class IWaveKernel;

// The amplitude spectrum of the last waveform of each enabled input of one oscillogram
// group, computed when the waveform arrives while the kernel's on-line spectrum option is
// on. The X axis spans 0 to 500 kHz whatever the inputs' rates; each input's bins lie at its
// own step.
class CSpectrWnd : public CGraphFrameWnd {
    Q_OBJECT
public:
    static constexpr std::int32_t kSpanKHz = 500;
    // The spectrum's unit: microvolts per kHz of the input's rate, scaled to the Y axis.
    static constexpr double kAmplitudeScale = 226500.0;

    CSpectrWnd(GraphEnvironment& env, IWaveKernel& kernel, QWidget* parent = nullptr);

    // Makes the frame and joins handler list 2; false when it refuses.
    bool Create(const std::string& title, int windowType);
    // The set-up after creation: the group (window type - 150), N0 and the axes.
    void InitGraph(std::uint32_t group);
    // After the general parameters changed: traces rebuilt, repainted.
    void OnGeneralParamsChanged();

    std::uint32_t Group() const { return m_group; }
    std::uint32_t ScaleLength() const { return m_scaleLength; }
    std::uint32_t LargestHalf() const { return m_largestHalf; }
    std::uint32_t InputCount() const { return m_inputs.Count(); }
    std::uint32_t HalfLength(std::uint32_t k) const { return k < m_halves.size() ? m_halves[k] : 0; }
    std::uint32_t FindInput(std::int32_t channel, std::int32_t input) const { return m_inputs.Find(channel, input); }
    // kHz per X unit.
    double XFactor() const;

protected:
    plat::Messenger::LResult OnKernelMessage(std::uint32_t msg, plat::Messenger::WParam wParam,
                                             plat::Messenger::LParam lParam) override;

private:
    bool QueryStart();
    void SetupAxes();
    void FitRangeAfterStart(std::int32_t extent);
    void OnNewWave(plat::Messenger::WParam wParam);
    void FollowTallestTrace();

    IWaveKernel& m_kernel;
    std::uint32_t m_group = 0;
    std::uint32_t m_largestHalf = 2048;
    std::uint32_t m_scaleLength = OscSpectrum::kSmallestScale;
    OscInputs m_inputs;
    std::vector<std::uint32_t> m_halves;
    OscSpectrum m_spectrum;
    std::vector<float> m_amplitudes;
};
