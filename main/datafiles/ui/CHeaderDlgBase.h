#pragma once

#include "common/TagMeasHeader.h"
#include "common/ui/DialogBase.h"

#include <functional>
#include <string>

class FileError;
class QDialogButtonBox;
class QLineEdit;
class QPlainTextEdit;

// What the data-file and waveform-file header dialogs share: the general information
// (object name, operator, reference, comment) that can be edited and saved into the file's
// header, the question on OK when it was changed and not saved, and the hardware details.
class CHeaderDlgBase : public DialogBase {
    Q_OBJECT
public:
    enum : int {
        IDC_SAVE = 3, IDC_OBJECT = 1176, IDC_OPERATOR = 1177, IDC_REFERENCE = 1178, IDC_COMMENT = 1112,
        IDC_HARD_DETAILS = 1096,
    };

    CHeaderDlgBase(const plat::StringTable& strings, plat::IUserPrompt* prompt, QWidget* parent);

    // In: the file (title, Save) and its build information.
    std::string m_strPath;
    std::string m_strHardInfo;
    // The file-error box of the frame; without one the error's text is shown.
    std::function<void(const std::string& path, const FileError& error)> showFileError;

    // The header copy, as shown and as saved.
    void GetHeader(TAG_MEAS_HEADER& header) const { header = header_; }
    const TAG_MEAS_HEADER& HeaderCopy() const { return header_; }

    // Writes the edited general information into the copy and the copy into the file; true
    // when written.
    bool SaveHeader();
    void onOK() override;

protected:
    // The general-information group, its edits named.
    QWidget* makeGeneralInfo(int groupId, int firstLabelId);
    // OK, Cancel and Save, OK and Cancel ending the dialog.
    QDialogButtonBox* makeButtons();
    QLineEdit* readOnlyEdit(int id);
    void showGeneralInfo();
    void lockGeneralInfo(bool locked);
    bool generalInfoModified() const;
    void connectCommonButtons();

    TAG_MEAS_HEADER header_{};

private:
    QPlainTextEdit* infoEdit(int id) const;
};
