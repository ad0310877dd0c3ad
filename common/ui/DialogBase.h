#pragma once

#include "common/ui/DataExchange.h"

#include <QDialog>

#include <cstdint>
#include <string>

namespace plat {
class IUserPrompt;
class StringTable;
} // namespace plat

class QString;

// The base of every dialog of both programs.
//
// - Controls are found by their identifier: addItem() names a control with its number, and
//   item<T>(id) finds it again anywhere inside the dialog.
// - onInitDialog() runs once, before the dialog is first shown (or when initDialog() is called
//   by a test or by DialogRunner). Lists it fills measure their entries, as lists filled
//   before the dialog showed do.
// - doDataExchange() moves values between the controls and the members (see DataExchange);
//   updateData(true) validates, and on a bad field shows the standard message through the
//   dialog's prompt, focuses the field and returns false.
// - Enter and the OK button call onOK(): updateData(true), then the dialog closes with IDOK.
//   Escape and Cancel call onCancel(): the dialog closes with IDCANCEL. Dialogs that must not
//   close on either override them.
// Texts come from the owning program's string table; messages go to the prompt given (the
// process-wide prompt when none).
class DialogBase : public QDialog {
    Q_OBJECT
public:
    DialogBase(const plat::StringTable& strings, plat::IUserPrompt* prompt = nullptr,
               QWidget* parent = nullptr);
    ~DialogBase() override;

    // The control with the identifier, or null.
    QWidget* item(int id) const;
    template <typename T>
    T* item(int id) const
    {
        return qobject_cast<T*>(item(id));
    }
    // Names the control with its identifier and returns it.
    template <typename T>
    T* addItem(int id, T* control)
    {
        nameItem(id, control);
        return control;
    }

    std::string itemText(int id) const;
    void setItemText(int id, const std::string& text);
    // The text of a string of the dialog's table.
    void setItemTextId(int id, std::uint32_t stringId);
    void enableItem(int id, bool enable);
    void showItem(int id, bool show);
    void checkItem(int id, bool checked);
    bool isItemChecked(int id) const;

    // Runs onInitDialog() unless it has run; returns its result.
    bool initDialog();
    bool initialised() const { return initialised_; }
    // A pass of doDataExchange(); false when a field was refused (already reported).
    bool updateData(bool save);

    virtual void onOK();
    virtual void onCancel();

    const plat::StringTable& strings() const { return strings_; }
    std::string text(std::uint32_t stringId) const;
    plat::IUserPrompt& prompt() const;

    // QDialog's close paths route through onOK() and onCancel().
    void accept() override;
    void reject() override;

protected:
    virtual bool onInitDialog() { return true; }
    virtual void doDataExchange(DataExchange&) {}

    // Closes the dialog with the result (QDialog's accept/reject without the hooks).
    void endDialog(int result);

    void showEvent(QShowEvent* event) override;

private:
    void nameItem(int id, QWidget* control);
    // After the init step of a shown dialog: the lists it filled are measured again.
    void measureListsAgain();
    void reportFailure(const DataExchange::Failure& failure);

    const plat::StringTable& strings_;
    plat::IUserPrompt* prompt_;
    bool initialised_ = false;
    bool initResult_ = true;
};
