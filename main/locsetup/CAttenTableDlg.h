#pragma once

#include "common/GdiTypes.h"
#include "common/ui/DialogBase.h"
#include "main/locsetup/model/AttenTable.h"

class CEditListCtrl;
class GdiCanvas;
class IAttenTableHost;
class ILocSetupHost;
class ILocSetupKernel;
class UpDownButtons;

// "Attenuation": the application's attenuation table as a list of points edited in place and
// as a curve of amplitude over distance, with the amplitude read off at a chosen distance.
// Points are added, deleted, and opened from or saved to a text file; OK hands the table back
// to the application, Cancel leaves it as it was.
class CAttenTableDlg : public DialogBase {
    Q_OBJECT
public:
    enum : int {
        IDC_ADD = 3,
        IDC_DELETE = 4,
        IDC_OPEN = 5,
        IDC_SAVE = 6,
        IDC_LIST = 1095,
        IDC_DISTANCE_LABEL = 1097,
        IDC_AMPLITUDE_LABEL = 1098,
        IDC_DISTANCE = 1099,
        IDC_AMPLITUDE = 1100,
        IDC_DISTANCE_SPIN = 1102,
    };

    // The frame and the plot in the dialog's client pixels.
    static constexpr GdiRect kFrame{225, 25, 605, 405};
    static constexpr GdiRect kPlot{260, 50, 580, 370};

    CAttenTableDlg(const plat::StringTable& strings, IAttenTableHost& table, ILocSetupHost& host,
                   ILocSetupKernel& kernel, plat::IUserPrompt* prompt = nullptr, QWidget* parent = nullptr);

    const AttenTable& Table() const { return m_Table; }
    float Distance() const { return m_fDistance; }
    float Amplitude() const { return m_fAmplitude; }
    CEditListCtrl& List() const { return *m_List; }

    void OnAdd();
    void OnDelete();
    void OnOpen();
    void OnSave();
    void OnListChanged();
    void OnDistanceChange();
    void OnDistanceKillFocus();
    void OnDistanceSpin(int step);
    void onOK() override;

    // Where a point of the table lies in the plot (client pixels).
    static GdiPoint PlotPoint(float distanceM, float amplitudeDb);
    // The three layers of the picture, in client pixels: backgrounds and caption; the area
    // under the curve, the curve and the current point (the plot's own canvas clips them);
    // the grid with its labels.
    void DrawFrame(GdiCanvas& dc) const;
    void DrawCurve(GdiCanvas& dc) const;
    void DrawGrid(GdiCanvas& dc) const;

protected:
    bool onInitDialog() override;
    void doDataExchange(DataExchange& dx) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Refresh();
    void UpdateAmplitude();
    void RewriteList();

    IAttenTableHost& m_Host;
    ILocSetupHost& m_Files;
    ILocSetupKernel& m_Kernel;
    AttenTable m_Table;
    float m_fDistance = 0.0f;
    float m_fAmplitude = 0.0f;
    CEditListCtrl* m_List;
    UpDownButtons* m_Spin;
};
