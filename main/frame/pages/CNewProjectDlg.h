#pragma once

#include "main/frame/pages/CProjectMan.h"

#include "common/ui/DialogBase.h"

#include <functional>
#include <string>

// The new project's settings: its name and folder, and which of the location, velocity,
// loading and configuration files are made with it. Create makes the folder (one level) when
// it does not exist; a folder that cannot be made keeps the dialog open.
class CNewProjectDlg : public DialogBase {
    Q_OBJECT
public:
    static constexpr int IDC_NAME = 1320;
    static constexpr int IDC_PATH = 1454;
    static constexpr int IDC_FILE_FIRST = 1321;   // 1321 to 1324
    static constexpr int IDC_CREATE_FIRST = 1467; // 1467 to 1470
    static constexpr int IDC_BROWSE = 1119;

    // The folder chooser: true with the folder picked.
    using ChooseFolder = std::function<bool(const std::string& start, std::string& folder)>;

    CNewProjectDlg(const plat::StringTable& strings, std::string baseFolder, ChooseFolder chooser,
                   plat::IUserPrompt* prompt = nullptr, QWidget* parent = nullptr);

    NewProjectValues Values() const { return values_; }
    const std::string& BaseFolder() const { return base_; }
    void OnBrowse();
    void onOK() override;

protected:
    bool onInitDialog() override;
    void doDataExchange(DataExchange& dx) override;

private:
    void Build();
    void OnNameChanged();
    void EnableFileNames();

    std::string base_;
    ChooseFolder chooser_;
    NewProjectValues values_;
    std::string path_;
    bool updating_ = false;
};
