#pragma once

#include "common/ui/DialogBase.h"

#include <functional>
#include <string>
#include <vector>

class QListWidget;
class QSpinBox;

// The windows manager: the operator ticks the on-line graph windows the main window should
// have and chooses for how many channels (from the first) an oscillogram and a spectrum
// window exist. OK opens what is ticked and missing and closes what is unticked and open.
class CWindowsMan : public DialogBase {
    Q_OBJECT
public:
    enum : int {
        IDC_GENERAL_LABEL = 28277, IDC_GENERAL = 1074, IDC_ADDITIONAL_LABEL = 28278, IDC_ADDITIONAL = 1075,
        IDC_COUNT_LABEL = 28287, IDC_COUNT = 1076,
    };
    static constexpr int kMaxOscWindows = 49;
    static constexpr int kOscBase = 100;
    static constexpr int kSpectrumBase = 150;
    static constexpr int kParametricBase = 200;

    // What the dialog asks of the main window.
    struct Frame {
        // A window of the type exists.
        std::function<bool(int type)> hasWindow;
        // Mode 1 makes the window of the type when missing, mode 0 closes it when open.
        std::function<void(int type, int mode)> restoreWindow;
        // The names of the parametric inputs offered (2 or 4 of them).
        std::vector<std::string> parametricNames;
    };

    CWindowsMan(const plat::StringTable& strings, Frame frame, plat::IUserPrompt* prompt = nullptr,
                QWidget* parent = nullptr);

    void onOK() override;

    // For the tests: the rows and their window types.
    QListWidget& List(int id) const;
    int RowOf(int listId, int type) const;
    QSpinBox& Count() const;

protected:
    bool onInitDialog() override;

private:
    void FillLists();
    void AddRow(QListWidget& list, const std::string& text, int type);

    Frame m_frame;
};
