#pragma once

#include "common/TagPreFilterData.h"
#include "main/datafiles/ui/CHeaderDlgBase.h"

#include <cstdint>
#include <functional>
#include <string>

// The data-file header dialog: a recorded file's measurement header, size and build
// information, for viewing (the general information may be saved into the file) or before
// the file is opened (with the opening options).
class CFileHeaderDlg : public CHeaderDlgBase {
    Q_OBJECT
public:
    enum : int {
        IDC_STOP_REASON = 1055, IDC_SCALE_HOURS = 1128, IDC_SCALE_MINUTES = 1129, IDC_AVERAGE = 1120,
        IDC_SCROLL = 1040, IDC_START = 1121, IDC_STOP = 1125, IDC_FILE_SIZE = 1122, IDC_PULSES = 1126,
        IDC_DATA_NAME = 1116, IDC_ORIGIN = 1115, IDC_LOC_INFO = 1117, IDC_NOISE = 1319, IDC_PARAM = 1316,
        IDC_PREFILTER = 1317, IDC_SHOW_PREFILTER = 1318, IDC_OSC_WRITTEN = 1321, IDC_OSC_WAVES = 1124,
        IDC_OSC_NAME = 1123, IDC_CFG_NAME = 1118, IDC_SHOW_ONLINE = 1353, IDC_RESULT_ONLY = 1352,
        IDC_THRESH_WND = 1026, IDC_GAIN_WND = 1027, IDC_READ_COLORS = 1028, IDC_READ_SETTINGS = 1030,
        IDC_OPEN_OSC = 1029,
    };

    CFileHeaderDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt = nullptr, QWidget* parent = nullptr);

    std::int32_t m_bViewOnly = 0;
    std::int32_t m_bRecording = 0;
    std::int32_t m_bNoFileOptions = 0;
    std::uint64_t m_nFileSize = 0;
    std::string m_strOscPath;  // out: the waveform file of this measurement
    float m_fAverage = 1.0f;
    std::uint32_t m_nScaleHours = 0, m_nScaleMinutes = 0;
    std::int32_t m_nScroll = -1;
    std::int32_t m_bShowOnline = 0, m_bResultOnly = 0, m_bShowThreshWnd = 0, m_bShowGainWnd = 0,
                 m_bReadColors = 0, m_bReadSettings = 0, m_bOpenOscFile = 0;
    // Shows the pre-filter the header stores (offset 3112) in the filter settings dialog, for
    // viewing; without it "Show pre-filter" stays disabled.
    std::function<void(const TAGPreFilterData& record)> showPreFilter;
    // Finds the waveform file of the measurement given the data file, the data file name and
    // the waveform file name of the header; empty when none. Without one no file is found.
    std::function<std::string(const std::string& path, const std::string& dataName, const std::string& oscName)>
        findOscFile;

    // The header shown (its averaging interval made microseconds first).
    void SetHeader(TAG_MEAS_HEADER& header);

protected:
    bool onInitDialog() override;
    void doDataExchange(DataExchange& dx) override;

private:
    void build();
    // A read-only field is wide enough for its whole text and shows it from its start.
    void showWhole(int id);
    std::string locateOscFile() const;
    // What a recording that was never closed holds, for its pulses sum.
    std::string heldHitsText() const;
    bool noisePresent() const { return header_.noNoiseData == 0; }
    void onShowPreFilter();
};
