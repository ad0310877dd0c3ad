#include "common/ui/CPrintSetupDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/Format.h"

namespace {

// Control texts of the dialog by identifier (the string identifiers of the program's table).
struct ItemText {
    int id;
    std::uint32_t text;
};

constexpr ItemText kTexts[] = {
    {1231, 25115}, {1163, 25116}, {1138, 25117}, {1140, 25118}, {5, 25119},     {3, 25120},
    {26053, 25121}, {1125, 25122}, {1126, 25123}, {26054, 25124}, {26055, 25125}, {26056, 25126},
    {26057, 25127}, {26058, 25128}, {26059, 25129}, {7, 25130},   {26060, 25131}, {26061, 25132},
    {26062, 25133}, {1025, 25134}, {1026, 25135},
};

} // namespace

CPrintSetupDlg::CPrintSetupDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt, QWidget* parent)
    : DialogBase(strings, prompt, parent)
{
    setObjectName("CPrintSetupDlg");
    Build();
}

void CPrintSetupDlg::Build()
{
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    root->addLayout(top);

    auto* pages = addItem(1163, new QGroupBox);
    auto* pagesLayout = new QVBoxLayout(pages);
    pagesLayout->addWidget(addItem(IDC_ONE_PER_PAGE, new QRadioButton("1")));
    pagesLayout->addWidget(addItem(IDC_TWO_PER_PAGE, new QRadioButton("2")));
    pagesLayout->addWidget(addItem(IDC_FOUR_PER_PAGE, new QRadioButton("4")));
    top->addWidget(pages);

    auto* copies = addItem(26054, new QGroupBox);
    auto* copiesLayout = new QVBoxLayout(copies);
    auto* copiesRow = new QHBoxLayout;
    copiesRow->addWidget(addItem(26058, new QLabel));
    auto* spin = addItem(IDC_COPIES, new QSpinBox);
    spin->setRange(1, 99);
    copiesRow->addWidget(spin);
    copiesLayout->addLayout(copiesRow);
    copiesLayout->addWidget(addItem(IDC_COLLATE, new QCheckBox));
    top->addWidget(copies);

    auto* pauses = addItem(26059, new QGroupBox);
    (new QVBoxLayout(pauses))->addWidget(addItem(IDC_PAUSE, new QCheckBox));
    top->addWidget(pauses);
    auto* colour = addItem(26053, new QGroupBox);
    auto* colourLayout = new QVBoxLayout(colour);
    colourLayout->addWidget(addItem(IDC_COLOR, new QRadioButton));
    colourLayout->addWidget(addItem(IDC_BLACK_WHITE, new QRadioButton));
    top->addWidget(colour);

    auto* graphs = addItem(26055, new QGroupBox);
    auto* grid = new QGridLayout(graphs);
    grid->addWidget(addItem(26056, new QLabel), 0, 0);
    grid->addWidget(addItem(26057, new QLabel), 0, 2);
    m_available = addItem(IDC_AVAILABLE, new QListWidget);
    m_toPrint = addItem(IDC_TO_PRINT, new QListWidget);
    for (QListWidget* list : {m_available, m_toPrint})
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->addWidget(m_available, 1, 0);
    grid->addWidget(m_toPrint, 1, 2);
    auto* moves = new QVBoxLayout;
    const struct {
        int id;
        const char* text;
        bool toPrint;
        bool all;
    } buttons[] = {{IDC_MOVE_ALL, ">>", true, true},
                   {IDC_MOVE_ONE, ">", true, false},
                   {IDC_BACK_ONE, "<", false, false},
                   {IDC_BACK_ALL, "<<", false, true}};
    for (const auto& b : buttons) {
        auto* button = addItem(b.id, new QPushButton(b.text));
        const bool toPrint = b.toPrint;
        const bool all = b.all;
        connect(button, &QPushButton::clicked, this, [this, toPrint, all] {
            all ? MoveAll(toPrint) : MoveSelected(toPrint);
        });
        moves->addWidget(button);
    }
    auto* clear = addItem(IDC_CLEAR, new QPushButton);
    connect(clear, &QPushButton::clicked, this, [this] { MoveAll(false); });
    moves->addWidget(clear);
    grid->addLayout(moves, 1, 1);
    root->addWidget(graphs);

    auto* texts = addItem(26062, new QGroupBox);
    auto* textGrid = new QGridLayout(texts);
    textGrid->addWidget(addItem(26060, new QLabel), 0, 0);
    textGrid->addWidget(addItem(IDC_HEADER, new QLineEdit), 0, 1);
    textGrid->addWidget(addItem(26061, new QLabel), 1, 0);
    textGrid->addWidget(addItem(IDC_FOOTER, new QLineEdit), 1, 1);
    root->addWidget(texts);

    auto* bottom = new QHBoxLayout;
    for (int id : {IDC_SETUP_LINE, IDC_PAGE_SETUP, IDC_SETTINGS, IDC_PRINTER_SETUP, IDC_SAVE_SETTINGS})
        bottom->addWidget(addItem(id, new QPushButton));
    bottom->addWidget(addItem(IDC_CHANNELS, new QComboBox));
    bottom->addStretch(1);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    addItem(1, box->button(QDialogButtonBox::Ok));
    addItem(2, box->button(QDialogButtonBox::Cancel));
    connect(box, &QDialogButtonBox::accepted, this, &CPrintSetupDlg::accept);
    connect(box, &QDialogButtonBox::rejected, this, &CPrintSetupDlg::reject);
    bottom->addWidget(box);
    root->addLayout(bottom);
}

bool CPrintSetupDlg::onInitDialog()
{
    setWindowTitle(QString::fromStdString(text(25112)));
    setItemTextId(1, 25113);
    setItemTextId(2, 25114);
    for (const ItemText& t : kTexts) {
        if (auto* group = item<QGroupBox>(t.id))
            group->setTitle(QString::fromStdString(text(t.text)));
        else
            setItemTextId(t.id, t.text);
    }
    // What the waveform program does not use stays out of sight.
    for (int id : {IDC_PAUSE, 26059, 26053, IDC_COLOR, IDC_BLACK_WHITE, IDC_SETTINGS, IDC_PRINTER_SETUP,
                   IDC_SAVE_SETTINGS, IDC_CHANNELS, IDC_SETUP_LINE, IDC_PAGE_SETUP})
        showItem(id, false);
    enableItem(IDC_SETUP_LINE, false);
    enableItem(IDC_CHANNELS, false);

    setItemText(IDC_HEADER, m_settings.header);
    setItemText(IDC_FOOTER, m_settings.footer);
    const int radio = m_settings.graphsPerPage == 2   ? IDC_TWO_PER_PAGE
                      : m_settings.graphsPerPage == 4 ? IDC_FOUR_PER_PAGE
                                                      : IDC_ONE_PER_PAGE;
    checkItem(radio, true);
    checkItem(IDC_COLOR, true);
    item<QSpinBox>(IDC_COPIES)->setValue(1);

    m_available->clear();
    m_toPrint->clear();
    for (std::size_t i = 0; i < m_settings.availableNames.size(); ++i) {
        auto* line = new QListWidgetItem(QString::fromStdString(m_settings.availableNames[i]), m_available);
        line->setData(Qt::UserRole, static_cast<int>(i));
    }
    for (const std::string& name : m_settings.chosenNames) {
        const auto found = m_available->findItems(QString::fromStdString(name), Qt::MatchExactly);
        if (!found.isEmpty())
            m_toPrint->addItem(m_available->takeItem(m_available->row(found.front())));
    }
    auto* channels = item<QComboBox>(IDC_CHANNELS);
    for (std::size_t i = 0; i < m_settings.windows.size(); ++i)
        if (m_settings.windows[i])
            channels->addItem(QString::fromStdString(plat::format(text(107), static_cast<int>(i))),
                              static_cast<int>(i));
    return true;
}

void CPrintSetupDlg::Move(QListWidget* from, QListWidget* to, bool all)
{
    std::vector<QListWidgetItem*> moving;
    for (int row = 0; row < from->count(); ++row)
        if (all || from->item(row)->isSelected())
            moving.push_back(from->item(row));
    // Moved lines keep their order and go after the lines already there.
    for (QListWidgetItem* line : moving) {
        from->takeItem(from->row(line));
        line->setSelected(false);
        to->addItem(line);
    }
}

void CPrintSetupDlg::MoveSelected(bool toPrint)
{
    toPrint ? Move(m_available, m_toPrint, false) : Move(m_toPrint, m_available, false);
}

void CPrintSetupDlg::MoveAll(bool toPrint)
{
    toPrint ? Move(m_available, m_toPrint, true) : Move(m_toPrint, m_available, true);
}

void CPrintSetupDlg::onOK()
{
    if (!updateData(true))
        return;
    m_settings.graphsPerPage = isItemChecked(IDC_FOUR_PER_PAGE) ? 4 : isItemChecked(IDC_TWO_PER_PAGE) ? 2 : 1;
    m_settings.copies = item<QSpinBox>(IDC_COPIES)->value();
    m_settings.header = itemText(IDC_HEADER);
    m_settings.footer = itemText(IDC_FOOTER);
    const std::vector<QWidget*> given = m_settings.windows;
    std::fill(m_settings.windows.begin(), m_settings.windows.end(), nullptr);
    m_settings.chosenNames.clear();
    for (int row = 0; row < m_toPrint->count(); ++row) {
        const QListWidgetItem* line = m_toPrint->item(row);
        const auto index = static_cast<std::size_t>(line->data(Qt::UserRole).toInt());
        if (index < given.size() && static_cast<std::size_t>(row) < m_settings.windows.size())
            m_settings.windows[static_cast<std::size_t>(row)] = given[index];
        m_settings.chosenNames.push_back(line->text().toStdString());
    }
    endDialog(QDialog::Accepted);
}
