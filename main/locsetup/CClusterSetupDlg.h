#pragma once

#include "main/graphs/CLengthUnits.h"
#include "main/graphs/model/IGraphHost.h"

#include "common/ui/DialogBase.h"

#include <array>

class ColourSwatch;
struct LocSetupEnvironment;

// The cluster legend of the location displays: the bounds of the five event-count classes and
// of the five amplitude classes (stepped only with their spin buttons, each strictly between
// its neighbours), their colours, how event counts are judged, and the cluster size. Edits a
// copy: the opener reads m_legend back after OK.
class CClusterSetupDlg : public DialogBase {
    Q_OBJECT
public:
    enum : int {
        IDC_MODE_ABSOLUTE = 1019,
        IDC_MODE_TOTAL = 1020,
        IDC_MODE_MAXIMUM = 1088,
        IDC_COUNT_CAPTION = 1021,  // 1021 … 1025
        IDC_COUNT_SWATCH = 1031,   // 1031 … 1035, then the amplitude swatches 1036 … 1040
        IDC_LENGTH = 1219,
        IDC_WIDTH = 1220,
        IDC_HEIGHT = 1221,
        IDC_COUNT_EDIT = 1311,     // 1311 … 1319: from 1, to 1, … to 4, more than
        IDC_AMP_EDIT = 1321,       // 1321 … 1328: to 1, from 2, to 2, … to 4, more than
        IDC_COUNT_COLOUR = 1368,   // 1368 … 1372 "Set Color"
        IDC_AMP_COLOUR = 1373,     // 1373 … 1377
    };
    // The spin buttons of bounds 1 … 4.
    static constexpr std::array<int, 4> kCountSpins = {1380, 1382, 1383, 1384};
    static constexpr std::array<int, 4> kAmpSpins = {1381, 1385, 1386, 1387};

    explicit CClusterSetupDlg(LocSetupEnvironment& env, QWidget* parent = nullptr);

    ClusterMapSettings m_legend;

    // One press of a bound's spin button (k 0 … 3, amplitude or count bound); a step that would
    // leave the bound's range is refused.
    void OnBoundSpin(bool amplitude, int k, int delta);
    void OnSetColour(bool amplitude, int k);
    void OnModeChanged();

protected:
    bool onInitDialog() override;
    void doDataExchange(DataExchange& dx) override;

private:
    void Build();
    QWidget* BuildClasses(bool amplitude);
    void ShowIntervals();
    void ShowSwatches();
    void SetCountCaptions();

    LocSetupEnvironment& env_;
    CLengthUnits units_;
    std::array<std::uint32_t, 9> shownCounts_{};
    std::array<std::uint32_t, 8> shownAmplitudes_{};
};
