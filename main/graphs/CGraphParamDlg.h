#pragma once

#include "common/GdiTypes.h"
#include "common/ui/DialogBase.h"
#include "main/graphs/model/BufferStore.h"
#include "main/graphs/model/GraphRecords.h"

#include <cstdint>
#include <vector>

class IGraphDialogHost;
class IGraphParamOwner;
class IParamChannelKernel;

// "Graph Setup" of a graph window: axis set-up, grids, lines or points, the imported
// additional line and picture, background and line colours, and for location windows the
// clearing and smoothing of the location view.
//
// A 3-D view uses its 3-D form (m_nKind set to the view's model kind): three axes and grids,
// the model colour in place of the line colour, its mesh file in place of the picture, the
// cell grid, and the clearing and restoring of its located events.
//
// It works on an exchange record: the owner fills the public members, runs the dialog and on
// OK reads them back and applies what changed (the line- and picture-changed flags say which
// imports ended with OK). The axis, location, smoothing and "Apply to all" buttons act at once
// and stay done after Cancel.
class CGraphParamDlg : public DialogBase {
    Q_OBJECT
public:
    enum : int {
        IDC_IMPORT_LINE = 1012,
        IDC_BACK_COLOR = 1039,
        IDC_AXIS_X = 1058,
        IDC_AXIS_Y = 1059,
        IDC_GRID_X = 1060,
        IDC_LINES = 1061,
        IDC_POINTS = 1062,
        IDC_GRID_Y = 1063,
        IDC_LINE_COLOR = 1064,
        IDC_AXIS_Z = 1065,
        IDC_SMOOTH_UNDO = 1066,
        IDC_SMOOTH = 1067,
        IDC_LOCATION_UNDO = 1068,
        IDC_LOCATION_CLEAR = 1069,
        IDC_GRID_Z = 1070,
        IDC_PICTURE_GROUP = 1222,
        IDC_APPLY_TO_ALL = 1357,
        IDC_CLUSTER_GRID = 1402,
        IDC_IMPORT_PICTURE = 1414,
        IDC_AXIS_GROUP = 1444,
        IDC_SMOOTH_EDIT = 1445,
        IDC_CLUSTER_GROUP = 1446,
        IDC_LOCATION_GROUP = 1447,
        IDC_SMOOTH_TEXT = 1448,
        IDC_SMOOTH_SPIN = 1449,
    };
    // Cluster maps wider than this many cells are smoothed with at most this window.
    static constexpr std::int32_t kMaxSmoothCells = 20;

    CGraphParamDlg(const plat::StringTable& strings, IGraphParamOwner& owner, IGraphDialogHost& host,
                   IParamChannelKernel& kernel, plat::IUserPrompt* prompt = nullptr,
                   QWidget* parent = nullptr);

    // The 3-D form: the view's model kind (0 for a 2-D window) and the two values the form
    // tests, the kind's flag and the number of data lines.
    int m_nKind = 0;
    int m_n3DValueA = 0;
    int m_n3DValueB = 0;
    bool m_bLinesAllowed = false;
    COLORREF m_BackColor = 0;
    COLORREF m_LineColor = 0;
    GraphSettings m_Picture{};
    int m_bPictureChanged = 0;
    float m_fXFactor = 1.0f;
    float m_fYFactor = 1.0f;
    AdditionalLineSettings m_Line{};
    std::uint32_t m_nLinePoints = 0;
    std::vector<PointI> m_LinePoints;
    std::int32_t m_nMinY = 0;
    std::int32_t m_nMaxY = 0;
    int m_bToAll = 0;
    int m_bLineChanged = 0;
    int m_nPlotStyle = -1;
    int m_bGridX = 0;
    int m_bGridY = 0;
    int m_bGridZ = 0;
    int m_bClusterGrid = 0;

    void OnAxisX();
    void OnAxisY();
    void OnAxisZ();
    void OnBackColor();
    void OnLineColor();
    void OnApplyToAll();
    void OnLocationClear();
    void OnLocationUndo();
    void OnSmooth();
    void OnSmoothUndo();
    void OnVScroll(int position);
    void OnImportLine();
    void OnImportPicture();

protected:
    bool onInitDialog() override;
    void doDataExchange(DataExchange& dx) override;

private:
    void BuildLayout();
    void SetUpLocation();
    void SetUp3DForm();

    IGraphParamOwner& m_owner;
    IGraphDialogHost& m_host;
    IParamChannelKernel& m_kernel;
};
