#pragma once

#include "main/graphs/model/IProgressDialog.h"

#include <QPointer>

#include <memory>
#include <string>

class CLoadProgressDlg;
class QWidget;

namespace plat {
class StringTable;
}

// The graph model's progress dialog as the operator sees it: a CLoadProgressDlg over the
// graph's window, with the model's caption, disabling the window while it is up.
class GraphProgressDialog : public IProgressDialog {
public:
    GraphProgressDialog(const plat::StringTable& strings, QWidget* owner);
    ~GraphProgressDialog() override;

    void Open(const std::string& caption, int lower, int upper) override;
    void SetPos(int position) override;
    void Close() override;

    // The dialog while it is open, else null.
    CLoadProgressDlg* Dialog() const { return dialog_.get(); }

private:
    const plat::StringTable& strings_;
    QPointer<QWidget> owner_;
    std::unique_ptr<CLoadProgressDlg> dialog_;
};
