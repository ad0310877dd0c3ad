/*
 * Copies a graph's values into the dialog's members, runs the dialog, and copies the answers back
 * only when it closes with OK. On a cancel the caller's values stay as they came.
 */
#include "main/graphs/GraphParamEditor.h"

#include "common/ui/DialogRunner.h"
#include "main/graphs/CGraphParamDlg.h"
#include "main/graphs/GraphEnvironment.h"
#include "main/graphs/IGraphFrameServices.h"
#include "platform/UserPrompt.h"

bool GraphParamEditor::Edit(GraphEnvironment& env, IGraphParamOwner& owner, QWidget* parent,
                            GraphParamValues& v)
{
    if (!env.dialogHost || !env.paramKernel)
        return false;
    CGraphParamDlg dlg(env.strings, owner, *env.dialogHost, *env.paramKernel, &env.prompt, parent);
    dlg.m_bLinesAllowed = v.timeWindow;
    dlg.m_BackColor = v.background;
    // The dialog holds the style as a number: points go in as 1, and only 1 comes back as points.
    dlg.m_nPlotStyle = v.points ? 1 : 0;
    dlg.m_bGridX = v.gridX;
    dlg.m_bGridY = v.gridY;
    dlg.m_bClusterGrid = v.cellGrid;
    dlg.m_Picture = v.settings;
    // The factors go in as floats and are not read back.
    dlg.m_fXFactor = static_cast<float>(v.xFactor);
    dlg.m_fYFactor = static_cast<float>(v.yFactor);
    dlg.m_Line = v.lineSettings;
    if (DialogRunner::run(dlg) != plat::IDOK)
        return false;
    v.background = dlg.m_BackColor;
    v.points = dlg.m_nPlotStyle == 1;
    v.gridX = dlg.m_bGridX != 0;
    v.gridY = dlg.m_bGridY != 0;
    v.cellGrid = dlg.m_bClusterGrid != 0;
    v.settingsChanged = dlg.m_bPictureChanged != 0;
    if (v.settingsChanged)
        v.settings = dlg.m_Picture;
    v.lineChanged = dlg.m_bLineChanged != 0;
    v.lineToAll = dlg.m_bToAll != 0;
    // These four fields are written only when the line changed, so a caller tests lineChanged
    // before using them.
    if (v.lineChanged) {
        v.lineSettings = dlg.m_Line;
        v.linePoints = dlg.m_LinePoints;
        v.lineBottom = dlg.m_nMinY;
        v.lineTop = dlg.m_nMaxY;
    }
    return true;
}
