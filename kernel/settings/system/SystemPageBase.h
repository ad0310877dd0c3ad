#pragma once

#include "common/ui/DialogBase.h"

#include <cstdint>

class QKeyEvent;

// A page of the system settings sheet: a dialog that lives inside the sheet's tabs. The sheet
// initialises a page when it is first shown, validates it when it is left and when the sheet
// ends with OK, and then lets every page that was shown store its values.
class SystemPageBase : public DialogBase {
    Q_OBJECT
public:
    SystemPageBase(std::uint32_t captionId, plat::IUserPrompt* prompt);

    QString Caption() const;
    // After the sheet's OK, for a page that was shown and whose data exchange succeeded.
    virtual void OnOKStep() {}

    // A page inside a sheet never closes by itself.
    void onOK() override {}
    void onCancel() override {}

protected:
    // Escape goes on to the sheet, which closes as a whole.
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::uint32_t captionId_;
};
