#pragma once

#include "common/ui/DialogBase.h"

class CGridCtrl;

// A captionless child dialog holding one CGridCtrl that fills it; result and table windows
// embed it.
class CGridDlg : public DialogBase {
    Q_OBJECT
public:
    static constexpr int IDC_GRID = 1444;

    CGridDlg(const plat::StringTable& strings, QWidget* parent);

    CGridCtrl& Grid() { return *m_grid; }

protected:
    bool onInitDialog() override;

private:
    CGridCtrl* m_grid;
};
