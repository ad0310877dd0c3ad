/*
 * Edits plane and picture details in the same planar dialog. Plane details go in and come back
 * whole, while picture details are first translated into plane details and only partly copied
 * back. Either way the caller's data changes only after OK.
 */
#include "main/locsetup/PlaneDetailsEditor.h"

#include "main/locsetup/CPlaneSchemeDlg.h"

#include "common/ui/DialogRunner.h"
#include "platform/UserPrompt.h"

bool PlaneDetailsEditor::Edit(PlaneDetails& details)
{
    CPlaneSchemeDlg dialog(env_, details, parent_);
    if (DialogRunner::run(dialog) != plat::IDOK)
        return false;
    details = dialog.Details();
    return true;
}

bool PlaneDetailsEditor::Edit(PictureDetails& picture)
{
    // The picture's area colour is the plot's background.
    PlaneDetails d;
    // The scheme type tells the dialog that these plane details stand for a picture.
    d.schemeType = CPlaneSchemeDlg::kPictureScheme;
    d.sensorCount = picture.sensorCount;
    d.extent1Mm = picture.lengthMm;
    d.extent2Mm = picture.widthMm;
    d.typeScale = picture.typeScale;
    d.sensorImageSize = picture.sensorImageSize;
    d.surface.originShiftXMm = picture.originShiftXMm;
    d.surface.originShiftYMm = picture.originShiftYMm;
    d.sensors = picture.sensors;
    CPlaneSchemeDlg dialog(env_, d, parent_);
    if (DialogRunner::run(dialog) != plat::IDOK)
        return false;
    // The lengths and the origin shift went in for display only; sensors, image size and type
    // scale are what return.
    const PlaneDetails edited = dialog.Details();
    picture.sensors = edited.sensors;
    picture.sensorImageSize = edited.sensorImageSize;
    picture.typeScale = edited.typeScale;
    return true;
}
