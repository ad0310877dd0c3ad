#pragma once

#include "common/ui/CPrintSettings.h"
#include "common/ui/DialogBase.h"

#include <functional>
#include <string>

class QListWidget;

// The print setup dialog both programs share: graphs per page, copies, header and footer, and
// the graphs to print moved between the "Available graphs" and "Graphs to print" lists. The
// programs differ in their string tables, in the identifiers of a few controls and in the
// channel list's texts.
class CPrintSetupDlg : public DialogBase {
    Q_OBJECT
public:
    enum class Program { Sorvik, Kembra };

    static constexpr int IDC_ONE_PER_PAGE = 1121;
    static constexpr int IDC_TWO_PER_PAGE = 1122;
    static constexpr int IDC_FOUR_PER_PAGE = 1123;
    static constexpr int IDC_COLOR = 1125;
    static constexpr int IDC_BLACK_WHITE = 1126;
    static constexpr int IDC_COPIES = 1127;
    static constexpr int IDC_COLLATE = 1138;
    static constexpr int IDC_PAUSE = 1140;
    static constexpr int IDC_CLEAR = 1231;
    static constexpr int IDC_CHANNELS = 1058;
    static constexpr int IDC_SETTINGS = 5;
    static constexpr int IDC_PRINTER_SETUP = 3;
    static constexpr int IDC_SAVE_SETTINGS = 7;
    static constexpr int IDC_AVAILABLE = 1130;
    static constexpr int IDC_TO_PRINT = 1131;
    static constexpr int IDC_MOVE_ONE = 1132;    // ">"
    static constexpr int IDC_MOVE_ALL = 1133;    // ">>"
    static constexpr int IDC_BACK_ONE = 1134;    // "<"
    static constexpr int IDC_BACK_ALL = 1135;    // "<<"
    static constexpr int IDC_HEADER = 1146;
    static constexpr int IDC_FOOTER = 1147;
    // The line-setup and page-setup buttons: 4 and 6 in the operator's program, 1025 and 1026
    // in the waveform program.
    static constexpr int IDC_SETUP_LINE = 1025;
    static constexpr int IDC_PAGE_SETUP = 1026;
    static constexpr int IDC_SETUP_LINE_SORVIK = 4;
    static constexpr int IDC_PAGE_SETUP_SORVIK = 6;

    explicit CPrintSetupDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt = nullptr,
                            QWidget* parent = nullptr, Program program = Program::Kembra);

    void SetSettings(const CPrintSettings& settings) { m_settings = settings; }
    CPrintSettings GetSettings() const { return m_settings; }

    // The operator's program names a channel of its list by this; unset: the channel's number.
    std::function<std::string(int channel)> channelName;

    // Moves the selected (all) lines between the two lists.
    void MoveSelected(bool toPrint);
    void MoveAll(bool toPrint);
    QListWidget* availableList() const { return m_available; }
    QListWidget* toPrintList() const { return m_toPrint; }
    int SetupLineId() const;

    void onOK() override;

protected:
    bool onInitDialog() override;

private:
    void Build();
    void SetTexts();
    void FillChannelList();
    void Move(QListWidget* from, QListWidget* to, bool all);
    void UpdateButtons();
    int StaticId(int index) const;
    int PageSetupId() const;

    Program m_program;
    CPrintSettings m_settings;
    QListWidget* m_available = nullptr;
    QListWidget* m_toPrint = nullptr;
};
