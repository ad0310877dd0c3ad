#pragma once

#include "main/locsetup/model/LocDetailsEditors.h"

#include "main/graphs/CLengthUnits.h"

#include "common/ui/DialogBase.h"

#include <string>

class CanvasWidget;
class GdiCanvas;
struct LocSetupEnvironment;

// The details of a linear location group: its sensors as coloured dots on a scale of length
// L, placed by a typed shift from a reference (the origin, another sensor, either end), by
// dragging, by Arrange or from a text file; the velocity, the sensors' image size and the
// histogram scale in one of three forms; and the group's filter, origin shift and advanced
// options. Works on a copy of the set-up's fields (Details()), which the opener takes back
// after OK.
class CLinearSchemeDlg : public DialogBase {
    Q_OBJECT
public:
    enum : int {
        IDC_SCALE_MODE = 1028,
        IDC_SHIFT_LABEL = 1029,
        IDC_X_LABEL = 1030,
        IDC_FILTER = 1170,
        IDC_ADVANCED = 1171,
        IDC_VELOCITY = 1220,
        IDC_IMAGE_SIZE = 1222,
        IDC_CHANNELS = 1232,
        IDC_SHIFT = 1233,
        IDC_APPLY = 1234,
        IDC_PICTURE = 1235,
        IDC_IMPORT = 1236,
        IDC_SHOWN_X = 1237,
        IDC_CHANNEL_TEXT = 1238,
        IDC_SCALE = 1281,
        IDC_ORIGIN_SHIFT = 1418,
        IDC_ARRANGE = 1419,
        IDC_AUTO = 1447,
        IDC_REFERENCE = 1448,
    };

    CLinearSchemeDlg(LocSetupEnvironment& env, const LinearDetails& details, QWidget* parent = nullptr);

    const LinearDetails& Details() const { return d_; }

    // The handlers of the buttons and lists.
    void UpdateSensorFields();
    void OnApply();
    void OnArrange();
    void OnImport();
    void OnFilter();
    void OnShiftOrigin();
    void OnAdvanced();
    void OnScaleModeChange();
    void onOK() override;

    // The scale and the sensors on a picture of the given size (pixels): what the picture
    // control shows, and what tests record.
    void DrawScheme(GdiCanvas& dc, int width, int height) const;
    // The sensor whose dot is under a point of the picture, or −1.
    int SensorAt(int x, int y) const;
    CanvasWidget* Picture() const;

protected:
    bool onInitDialog() override;
    void doDataExchange(DataExchange& dx) override;

private:
    void Build();
    void SetTexts();
    void FillLists();
    void Redraw();
    double PixelsPerMm() const;
    int DotLeft(const TAG_LOC_SENSOR& s) const;
    std::int32_t ReferencePosition() const;
    int SelectedSensor() const;
    std::string ChannelName(const TAG_LOC_SENSOR& s) const;
    void ShowScaleText(float value);
    // The scale value from its text when the operator changed the text.
    void ReadScaleText();
    void MouseDown(int x, int y);
    void MouseMove(int x, int y);
    void MouseUp(int x, int y);

    LocSetupEnvironment& env_;
    LinearDetails d_;
    CLengthUnits units_;
    std::int32_t shift_ = 0;
    std::int32_t shownX_ = 0;
    std::string channelText_;
    int auto_ = 0;
    int mode_ = 0;
    int previousMode_ = 0;
    std::string scaleText_;
    std::string keptScaleText_;
    int dragged_ = -1;
};
