/*
 * Edits a copy of the general system settings: the constructor takes the values from the sheet
 * into members, and WriteBack puts them into a sheet again. Between the two, doDataExchange moves
 * most members to and from the controls in either direction, depending on the updateData argument.
 * The colour goes round this exchange, as ChooseColour sets its member directly. WriteBack reads
 * members and not controls, so updateData(true) must have succeeded first or the latest typing is
 * lost.
 */
#include "kernel/settings/system/CGenSetupDlg.h"

#include "common/GdiTypes.h"
#include "common/ui/DialogRunner.h"
#include "common/ui/ImageCanvas.h"
#include "platform/UserPrompt.h"
#include "platform/Utf.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr std::uint32_t kCaption = 25049;
// The separators offered between line and module numbers, in their list order.
const char* const kSeparators[] = {"/", "\\", "_", " ", ".", ":", ",", "*", "~", "^"};

// Check boxes exchange 0 or 1, so any other nonzero setting is reduced to 1 here and is also
// written back as 1.
int flag(std::uint32_t v)
{
    return v != 0 ? 1 : 0;
}

std::string utf8(const std::u16string& text)
{
    return plat::toUtf8(text);
}


} // namespace

// Thickness and length unit are limited while still unsigned, since they come from stored numbers.
// A thickness of 0xFFFFFFFF thus becomes 10, whereas casting first would give -1, which the
// minimum would let through. The dB base and page size are taken as they are; their ranges appear
// only in doDataExchange.
CGenSetupDlg::CGenSetupDlg(const ISettingsUi::GeneralSheet& in, plat::IUserPrompt* prompt)
    : SystemPageBase(kCaption, prompt), running_(in.systemRunning), selectFont_(in.selectFont),
      askSave_(flag(in.autoSaveCfg)), numbering_(in.numbering != 0 ? 1 : 0), separator_(utf8(in.separator)),
      separator2_(utf8(in.separator2)), din_(static_cast<std::int32_t>(in.din)), serviceData_(flag(in.general1048)),
      pageSize_(static_cast<std::int32_t>(in.pageSize)), oscScale_(flag(in.oscAutoScale)),
      onlineSpectrum_(flag(in.onlineSpectrum)), accurateSpectrum_(flag(in.general1056)),
      coefficientsAuto_(flag(in.parametricOn)), pauseOsc_(flag(in.pauseOption)), noLegend_(flag(in.rmsOff)),
      keepReport_(flag(in.reportOn)), reportPath_(utf8(in.reportPath)),
      thickness_(static_cast<std::int32_t>(std::min<std::uint32_t>(in.lineThickness, kMaxThickness))),
      firmware_(flag(in.general1084)), unit_(static_cast<int>(std::min<std::uint32_t>(in.lengthUnit, 3))),
      colour_(in.totalColour)
{
}

bool CGenSetupDlg::onInitDialog()
{
    buildControls();
    updateData(false);
    // Enabling comes after the members are shown, because it reads the state of the radio button
    // and the check box. Run earlier, it would see the controls before they hold the settings.
    updateEnabling();
    return true;
}

void CGenSetupDlg::buildControls()
{
    auto* grid = new QGridLayout(this);
    // Labels start as children of the page, and adding them to a group box's layout then moves
    // them into that box.
    auto label = [this](int id, std::uint32_t textId) {
        return addItem(id, new QLabel(QString::fromStdString(text(textId)), this));
    };
    auto check = [this](int id, std::uint32_t textId) {
        return addItem(id, new QCheckBox(QString::fromStdString(text(textId)), this));
    };

    auto* constants = addItem(26029, new QGroupBox(QString::fromStdString(text(25050)), this));
    auto* cgrid = new QGridLayout(constants);
    cgrid->addWidget(label(26030, 25051), 0, 0);
    cgrid->addWidget(addItem(IDC_DIN, new QLineEdit(constants)), 0, 1);
    cgrid->addWidget(label(26031, 25052), 1, 0);
    cgrid->addWidget(addItem(IDC_PAGE_SIZE, new QLineEdit(constants)), 1, 1);
    grid->addWidget(constants, 0, 0);

    auto* show = addItem(26032, new QGroupBox(QString::fromStdString(text(25053)), this));
    auto* sgrid = new QGridLayout(show);
    auto* dual = addItem(IDC_DUAL, new QRadioButton(QString::fromStdString(text(25054)), show));
    auto* through = addItem(IDC_THROUGH, new QRadioButton(QString::fromStdString(text(25055)), show));
    auto* numbering = new QButtonGroup(show);
    numbering->addButton(dual);
    numbering->addButton(through);
    sgrid->addWidget(dual, 0, 0);
    sgrid->addWidget(label(26033, 25056), 0, 1);
    auto* separator = addItem(IDC_SEPARATOR, new QComboBox(show));
    for (const char* s : kSeparators)
        separator->addItem(QString::fromLatin1(s));
    sgrid->addWidget(separator, 0, 2);
    sgrid->addWidget(through, 1, 0);
    sgrid->addWidget(label(26034, 25057), 2, 0, 1, 2);
    auto* separator2 = addItem(IDC_SEPARATOR2, new QComboBox(show));
    // The second separator has a single, disabled choice and takes no part in the data exchange.
    // Its stored value passes from the constructor to WriteBack, whatever the list shows.
    separator2->addItem(QStringLiteral("-"));
    separator2->setEnabled(false);
    sgrid->addWidget(separator2, 2, 2);
    grid->addWidget(show, 1, 0);
    // The clicked signal comes only from the user and not from setting the state in code, which is
    // why onInitDialog calls updateEnabling itself.
    connect(dual, &QRadioButton::clicked, this, [this] { updateEnabling(); });
    connect(through, &QRadioButton::clicked, this, [this] { updateEnabling(); });

    auto* unit = addItem(26035, new QGroupBox(QString::fromStdString(text(25058)), this));
    auto* ulayout = new QHBoxLayout(unit);
    auto* units = new QButtonGroup(unit);
    for (int i = 0; i < 4; ++i) {
        // The four unit buttons take the consecutive ids 1016 to 1019 and texts 25059 to 25062,
        // and the radio exchange relies on that run of ids. A fifth button would collide with
        // IDC_THICKNESS, which is 1020.
        auto* radio = addItem(IDC_UNIT_MM + i, new QRadioButton(QString::fromStdString(text(25059 + i)), unit));
        units->addButton(radio);
        ulayout->addWidget(radio);
    }
    grid->addWidget(unit, 2, 0);

    auto* options = new QVBoxLayout;
    const std::pair<int, std::uint32_t> checks[] = {
        {IDC_ASK_SAVE, 25063}, {IDC_OSC_SCALE, 25064},   {IDC_SERVICE_DATA, 25065}, {IDC_ONLINE_SPECTRUM, 25066},
        {IDC_ACCURATE_SPECTRUM, 25067}, {IDC_COEFF_AUTO, 25068}, {IDC_PAUSE_OSC, 25069},   {IDC_NO_LEGEND, 25070},
        {IDC_FIRMWARE, 25075}};
    for (const auto& [id, textId] : checks)
        options->addWidget(check(id, textId));
    auto* report = new QHBoxLayout;
    auto* keep = check(IDC_KEEP_REPORT, 25071);
    report->addWidget(keep);
    report->addWidget(addItem(IDC_REPORT_PATH, new QLineEdit(this)), 1);
    options->addLayout(report);
    connect(keep, &QCheckBox::clicked, this, [this] {
        updateData(true);
        enableItem(IDC_REPORT_PATH, isItemChecked(IDC_KEEP_REPORT));
    });

    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(label(26036, 25072), 1);
    auto* colour = addItem(IDC_COLOUR, new QPushButton(QString::fromStdString(text(25073)), this));
    colourRow->addWidget(colour);
    options->addLayout(colourRow);
    connect(colour, &QPushButton::clicked, this, [this] { ChooseColour(); });

    auto* thicknessRow = new QHBoxLayout;
    thicknessRow->addWidget(label(26037, 25074), 1);
    auto* thickness = addItem(IDC_THICKNESS, new QLineEdit(this));
    // Typing is blocked so that the value moves only through StepThickness, which keeps it within
    // 0 to kMaxThickness.
    thickness->setReadOnly(true);
    thickness->setFixedWidth(40);
    thicknessRow->addWidget(thickness);
    auto* updown = addItem(IDC_THICKNESS_UPDOWN, new QWidget(this));
    auto* ud = new QVBoxLayout(updown);
    ud->setContentsMargins(0, 0, 0, 0);
    ud->setSpacing(0);
    auto* up = new QToolButton(updown);
    up->setArrowType(Qt::UpArrow);
    auto* down = new QToolButton(updown);
    down->setArrowType(Qt::DownArrow);
    ud->addWidget(up);
    ud->addWidget(down);
    // The signs follow an up-down control, where the up arrow reports a negative delta;
    // StepThickness turns that into an increase.
    connect(up, &QToolButton::clicked, this, [this] { StepThickness(-1); });
    connect(down, &QToolButton::clicked, this, [this] { StepThickness(1); });
    thicknessRow->addWidget(updown);
    auto* fonts = addItem(IDC_FONTS, new QPushButton(QString::fromStdString(text(25073)), this));
    thicknessRow->addWidget(fonts);
    connect(fonts, &QPushButton::clicked, this, [this] { SelectFont(); });
    options->addLayout(thicknessRow);
    options->addStretch(1);
    grid->addLayout(options, 0, 1, 3, 1);
}

void CGenSetupDlg::updateEnabling()
{
    // The separator needs two conditions, a stopped system and the dual numbering, so both
    // numbering buttons lead back here. The report path depends on its check box alone and stays
    // editable while the system runs.
    enableItem(IDC_DIN, !running_);
    enableItem(IDC_SEPARATOR, !running_ && isItemChecked(IDC_DUAL));
    enableItem(IDC_REPORT_PATH, isItemChecked(IDC_KEEP_REPORT));
}

// One list serves both directions, so a setting added here is loaded and saved together. The
// integer ranges are 1 to 1000000 for the dB base and 10 to 10000 for the page size. The radio
// entries name the first id and the number of buttons.
void CGenSetupDlg::doDataExchange(DataExchange& dx)
{
    dx.check(IDC_ASK_SAVE, askSave_);
    dx.radio(IDC_DUAL, 2, numbering_);
    dx.integer(IDC_DIN, din_, 1, 1000000);
    dx.check(IDC_SERVICE_DATA, serviceData_);
    dx.integer(IDC_PAGE_SIZE, pageSize_, 10, 10000);
    dx.check(IDC_OSC_SCALE, oscScale_);
    dx.check(IDC_ONLINE_SPECTRUM, onlineSpectrum_);
    dx.check(IDC_ACCURATE_SPECTRUM, accurateSpectrum_);
    dx.check(IDC_COEFF_AUTO, coefficientsAuto_);
    dx.check(IDC_PAUSE_OSC, pauseOsc_);
    dx.check(IDC_NO_LEGEND, noLegend_);
    dx.check(IDC_KEEP_REPORT, keepReport_);
    dx.text(IDC_REPORT_PATH, reportPath_, kReportPathChars);
    dx.integer(IDC_THICKNESS, thickness_, 0, kMaxThickness);
    dx.check(IDC_FIRMWARE, firmware_);
    dx.radio(IDC_UNIT_MM, 4, unit_);
    auto* separator = item<QComboBox>(IDC_SEPARATOR);
    if (dx.saving()) {
        separator_ = separator->currentText().toStdString().substr(0, 1);
    } else {
        // findText gives -1 for a separator that is not in the list, and the maximum turns that
        // into entry 0. A stored ";" is therefore shown as "/", and the next save keeps "/".
        const int at = separator->findText(QString::fromStdString(separator_));
        separator->setCurrentIndex(std::max(at, 0));
    }
}

void CGenSetupDlg::StepThickness(int delta)
{
    // The controls are read first because the later updateData(false) rewrites them all from the
    // members, which would wipe out anything typed but not yet saved. If a field is refused, the
    // step is dropped.
    if (!updateData(true))
        return;
    // Only the sign of delta counts, so each call moves by one. With delta -1, 4 becomes 5 and 10
    // stays 10; with delta 1, 0 stays 0.
    thickness_ = std::clamp(thickness_ + (delta <= 0 ? 1 : -1), 0, kMaxThickness);
    updateData(false);
}

void CGenSetupDlg::ChooseColour()
{
    QColorDialog dialog(ImageCanvas::toQColor(colour_), this);
    // Leaving the dialog without OK keeps the present colour. A chosen one is held in the member
    // until WriteBack, and its alpha is not carried over.
    if (DialogRunner::run(dialog) != plat::IDOK)
        return;
    const QColor c = dialog.currentColor();
    colour_ = RGB(static_cast<unsigned>(c.red()), static_cast<unsigned>(c.green()), static_cast<unsigned>(c.blue()));
}

void CGenSetupDlg::SelectFont()
{
    // The callback may be empty, and calling an empty std::function would throw. When set, it runs
    // at once and does not wait for the sheet's OK.
    if (selectFont_)
        selectFont_();
}

void CGenSetupDlg::WriteBack(ISettingsUi::GeneralSheet& out) const
{
    out.autoSaveCfg = static_cast<std::uint32_t>(askSave_);
    // A negative button index is written as 0, because the cast to unsigned would turn -1 into
    // 4294967295. The length unit below is treated the same way.
    out.numbering = static_cast<std::uint32_t>(numbering_ < 0 ? 0 : numbering_);
    // The sheet receives at most one UTF-16 unit for each separator, even if the incoming text was
    // longer.
    out.separator = plat::toUtf16(separator_).substr(0, 1);
    out.separator2 = plat::toUtf16(separator2_).substr(0, 1);
    out.din = static_cast<std::uint32_t>(din_);
    out.general1048 = static_cast<std::uint32_t>(serviceData_);
    out.pageSize = static_cast<std::uint32_t>(pageSize_);
    out.oscAutoScale = static_cast<std::uint32_t>(oscScale_);
    out.onlineSpectrum = static_cast<std::uint32_t>(onlineSpectrum_);
    out.general1056 = static_cast<std::uint32_t>(accurateSpectrum_);
    out.parametricOn = static_cast<std::uint32_t>(coefficientsAuto_);
    out.pauseOption = static_cast<std::uint32_t>(pauseOsc_);
    out.rmsOff = static_cast<std::uint32_t>(noLegend_);
    out.reportOn = static_cast<std::uint32_t>(keepReport_);
    out.reportPath = plat::toUtf16(reportPath_);
    out.lineThickness = static_cast<std::uint32_t>(thickness_);
    out.general1084 = static_cast<std::uint32_t>(firmware_);
    out.lengthUnit = static_cast<std::uint32_t>(unit_ < 0 ? 0 : unit_);
    out.totalColour = colour_;
}
