#pragma once

#include "common/ui/DialogBase.h"
#include "common/ui/PrintSettings.h"

class QListWidget;

// The print setup dialog: graphs per page, copies, header and footer, and the graphs to
// print moved between the "Available graphs" and "Graphs to print" lists.
class CPrintSetupDlg : public DialogBase {
    Q_OBJECT
public:
    static constexpr int IDC_ONE_PER_PAGE = 1121;
    static constexpr int IDC_TWO_PER_PAGE = 1122;
    static constexpr int IDC_FOUR_PER_PAGE = 1123;
    static constexpr int IDC_COLOR = 1125;
    static constexpr int IDC_BLACK_WHITE = 1126;
    static constexpr int IDC_COLLATE = 1138;
    static constexpr int IDC_PAUSE = 1140;
    static constexpr int IDC_CLEAR = 1231;
    static constexpr int IDC_SETUP_LINE = 1025;
    static constexpr int IDC_PAGE_SETUP = 1026;
    static constexpr int IDC_CHANNELS = 1058;
    static constexpr int IDC_SETTINGS = 5;
    static constexpr int IDC_PRINTER_SETUP = 3;
    static constexpr int IDC_SAVE_SETTINGS = 7;
    static constexpr int IDC_AVAILABLE = 1130;
    static constexpr int IDC_TO_PRINT = 1131;
    static constexpr int IDC_COPIES = 1136;
    static constexpr int IDC_HEADER = 1141;
    static constexpr int IDC_FOOTER = 1142;
    static constexpr int IDC_MOVE_ALL = 1143;    // ">>"
    static constexpr int IDC_MOVE_ONE = 1144;    // ">"
    static constexpr int IDC_BACK_ONE = 1145;    // "<"
    static constexpr int IDC_BACK_ALL = 1146;    // "<<"

    explicit CPrintSetupDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt = nullptr,
                            QWidget* parent = nullptr);

    void SetSettings(const PrintSettings& settings) { m_settings = settings; }
    PrintSettings GetSettings() const { return m_settings; }

    // Moves the selected (all) lines between the two lists.
    void MoveSelected(bool toPrint);
    void MoveAll(bool toPrint);
    QListWidget* availableList() const { return m_available; }
    QListWidget* toPrintList() const { return m_toPrint; }

    void onOK() override;

protected:
    bool onInitDialog() override;

private:
    void Build();
    void Move(QListWidget* from, QListWidget* to, bool all);

    PrintSettings m_settings;
    QListWidget* m_available = nullptr;
    QListWidget* m_toPrint = nullptr;
};
