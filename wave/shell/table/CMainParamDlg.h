#pragma once

#include <cstdint>
#include <vector>

#include "common/ui/DialogBase.h"
#include "wave/analysis/ModeRecognizer.h"
#include "wave/analysis/TagSpectralIntervals.h"
#include "wave/shell/base/TagViewColumn.h"

class QLineEdit;
class QListWidget;

// The settings that shape the frame table and the frame analyses. In general mode (the main
// frame's Parameters command): page size, sort keeping, correlation band, highest spectrum
// frequency, the 35 table columns and the batch recognition ranges. In file mode (the header
// dialog's Setup): the columns, the seven interval columns and the spectral intervals of the
// file shown, and the recognition ranges. The caller fills the members before the dialog runs
// and reads them after OK; the column records change in place only on OK.
class CMainParamDlg : public DialogBase {
    Q_OBJECT
public:
    enum : int {
        IDC_SAVE_SORT = 1000, IDC_PAGE_SIZE = 1029, IDC_UPPER = 1030, IDC_PAGE_SCROLL = 1031, IDC_COLUMNS = 1032,
        IDC_UPPER_SPIN = 1033, IDC_LOWER = 1034, IDC_LOWER_SPIN = 1036, IDC_MAX_SPECTRUM = 1039,
        IDC_CORR_MAX = 1044, IDC_CORR_MAX_SPIN = 1046, IDC_CORR_MIN = 1048, IDC_CORR_MIN_SPIN = 1049,
        IDC_UNCEASING = 1052, IDC_FREE = 1053, IDC_INTERVAL_GROUP = 1054, IDC_COUNT = 1055,
        IDC_WIDTH_KIND = 1056, IDC_CURRENT = 1057, IDC_FIRST_FREQ = 1060, IDC_FIRST_SPIN = 1061,
        IDC_WIDTH = 1063, IDC_WIDTH_SPIN = 1064, IDC_PAGE_LABEL = 1065,
        IDC_DMIN = 1066, IDC_DMAX = 1067, IDC_DRES = 1068, IDC_LMIN = 1069, IDC_LMAX = 1070, IDC_LRES = 1071,
        IDC_T0MIN = 1072, IDC_T0MAX = 1073, IDC_T0RES = 1074, IDC_A0 = 1075, IDC_S0 = 1076,
        IDC_FMIN = 1077, IDC_FMAX = 1078, IDC_USE_A0 = 1167, IDC_USE_S0 = 1168, IDC_SHOW_RECOGNITION = 1169,
        IDC_USE_T0 = 1170, IDC_USE_L = 1171, IDC_USE_F = 1172,
    };
    static constexpr std::uint32_t kMaxPageSize = 2147483648u;

    CMainParamDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt, QWidget* parent = nullptr);

    // The limits the recognition ranges of the batch get when they are accepted.
    static void BoundBatchSettings(LambSearchSettings& s);

    bool m_bGeneralMode = true;
    TAG_VIEW_COLUMN* m_pColumns = nullptr;    // 35 records, written on OK
    std::uint32_t m_nFixedColumns = 29;
    std::uint32_t m_nIntervalKinds = 6;
    std::uint32_t m_nPageSize = 100;
    bool m_bSaveSort = false;
    std::uint32_t m_nCorrMax = 500000, m_nCorrMin = 0;   // Hz
    std::uint32_t m_nMaxSpectrum = 500;                  // kHz
    // The file's intervals: mode, width kind, count, equal width, edges and view flags (Hz).
    TAG_SPECTRAL_INTERVALS m_Intervals{};
    std::uint32_t m_nCurInterval = 0;
    std::uint32_t m_nFirstFreq = 1000;
    std::uint32_t m_nIntervalMax = 500000, m_nIntervalMin = 0;
    // The recognition ranges, thresholds and row switches.
    LambSearchSettings m_Search;
    bool m_bShowRecognition = false;

    // Handlers, named after the controls they serve.
    void OnPageSizeEdited();
    void OnPageScroll(int step);   // +1/-1 arrows, +10/-10 page up and down
    void OnCorrelationEdited(bool maximum);
    void OnIntervalFieldEdited(int id);
    void OnSpin(int id, int delta);
    void OnCountChange();
    void OnWidthKindChange();
    void OnModeChange();
    void OnCurrentIntervalChange();
    void OnColumnChecked();
    void EnableDispersionRows();
    void onOK() override;

    QListWidget* ColumnList() const { return m_pList; }

protected:
    bool onInitDialog() override;
    void doDataExchange(DataExchange& dx) override;

private:
    void BuildControls();
    void SetTexts();
    void FillColumnList();
    void FillIntervalBoxes();
    void UpdateIntervalControls();
    void ShowCurrentInterval();
    void CalcIntervals();
    void EditInterval(int edge);
    void ShowHz(int id, std::uint32_t hz);
    std::uint32_t ReadHz(int id) const;
    void ShowCorrelation();
    bool InvalidRange(int id);
    int CheckedStatistics() const;

    QListWidget* m_pList = nullptr;
    std::vector<int> m_FrequencyEdits;   // the edits in kHz beside a spin
};
