#pragma once

#include <QDialog>

#include "common/ui/DialogRunner.h"
#include "wave/shell/table/CWaveHeaderDlg.h"

// The frame table with every frame selected and the average of their spectra asked for, and
// of their maps too when `maps` is set.
inline int AverageAllFrames(QDialog& d, bool maps)
{
    auto& dlg = static_cast<CWaveHeaderDlg&>(d);
    dlg.OnSelectAll();
    dlg.checkItem(CWaveHeaderDlg::IDC_AVG_SPECTRA, true);
    if (maps)
        dlg.checkItem(CWaveHeaderDlg::IDC_AVG_MAP, true);
    return DialogRunner::pressOk(d);
}
inline int AverageSpectra(QDialog& d) { return AverageAllFrames(d, false); }
inline int AverageSpectraAndMaps(QDialog& d) { return AverageAllFrames(d, true); }

// One script for every frame table a test opens (a nested one would take the fixture's away
// when it ends): OK as it stands, or, for a command run through Averaging, the average.
class FrameTableAnswers {
public:
    explicit FrameTableAnswers(int (*average)(QDialog&)) : average_(average) {}

    // Runs the command with the frame table it opens answered by the average.
    template <typename Command>
    void Averaging(Command&& command)
    {
        averageNext_ = true;
        command();
        averageNext_ = false;
    }

private:
    int (*average_)(QDialog&);
    bool averageNext_ = false;
    DialogRunner::ScopedScript script_{"CWaveHeaderDlg", [this](QDialog& d) {
        return averageNext_ ? average_(d) : DialogRunner::pressOk(d);
    }};
};
