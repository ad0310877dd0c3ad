#pragma once

#include <QFileDialog>

#include <string>

class QLineEdit;
class QPushButton;
namespace plat {
class StringTable;
}

// The folder chooser: the file dialog reduced to its folder navigation, with a folder field
// and a "Select" button. "Select" closes the dialog as a cancel does, so the caller tests
// m_bChosen and reads m_strFolder; a folder typed into the field is returned as typed. One
// chooser serves every platform.
class CSelectDirDlg : public QFileDialog {
    Q_OBJECT
public:
    static constexpr int IDC_FOLDER = 1135;
    static constexpr int IDC_SELECT = 1465;

    // pattern: a file pattern that matches no file, so that only folders are listed.
    CSelectDirDlg(const plat::StringTable& strings, const std::string& initialFolder,
                  const std::string& pattern, QWidget* parent = nullptr);

    std::string m_strFolder;
    int m_bChosen = 0;

    QLineEdit* FolderEdit() const { return folder_; }
    QPushButton* SelectButton() const { return select_; }
    void OnSelect();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void HideFileControls();
    void FolderChanged(const QString& folder);

    QLineEdit* folder_ = nullptr;
    QPushButton* select_ = nullptr;
};
