/*
 * Lets the operator edit the pass levels, weights and run switches of a calibration settings
 * record. The constructor fills the record with defaults and creates the controls; the opener may
 * then replace settings and sourceFile before the dialog is initialised. onInitDialog brings the
 * record into range and copies it to the controls. From then on a weight goes back to settings
 * whenever its slider moves, while levels and check boxes are read only in onOK. After a cancel
 * the record may therefore hold changed weights, so it is meant to be used only after OK.
 */
#include "main/calibration/ui/CCalibrSetupDlg.h"

#include "main/calibration/ui/LevelSpinBox.h"
#include "main/graphs/DialogButtons.h"

#include "platform/Format.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Row labels: N keeps the template's own text.
constexpr std::uint32_t kRowLabels[7] = {0, 23994, 23995, 23996, 23997, 23999, 23998};
// The arrays of labels, spins, trackbars and weight texts are read with one index k, which is also
// the index into settings.quality; reordering one of them alone would tie a row to another
// parameter's values.
constexpr int kRowLabelIds[7] = {28263, 28264, 28265, 28266, 28267, 28268, 28269};
constexpr int kTotalLabel = 28296;
constexpr int kLevelsTitle = 28289, kWeightsTitle = 28290, kMinText = 28261, kMaxText = 28262;
constexpr int kQualityGroup = 28288, kStatisticsGroup = 28297, kSourceLabel = 1093;
constexpr int kPageSize = 50;

float ClampLevel(float level) { return std::clamp(level, CCalibrSetupDlg::kLevelMin, CCalibrSetupDlg::kLevelMax); }

} // namespace

CCalibrSetupDlg::CCalibrSetupDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt, QWidget* parent)
    : DialogBase(strings, prompt, parent)
{
    setObjectName("CCalibrSetupDlg");
    settings = TAG_CLB_SETTINGS::FromBytes(MakeDefaultClbSettings());
    Build();
}

void CCalibrSetupDlg::Build()
{
    auto* root = new QVBoxLayout(this);
    auto* quality = addItem(kQualityGroup, new QGroupBox);
    auto* grid = new QGridLayout(quality);
    grid->addWidget(addItem(kLevelsTitle, new QLabel), 0, 1);
    grid->addWidget(addItem(kMinText, new QLabel), 0, 2);
    grid->addWidget(addItem(kWeightsTitle, new QLabel), 0, 3, Qt::AlignHCenter);
    grid->addWidget(addItem(kMaxText, new QLabel), 0, 4, Qt::AlignRight);
    for (int k = 0; k < 7; ++k) {
        grid->addWidget(addItem(kRowLabelIds[k], new QLabel(k == 0 ? "N" : "")), k + 1, 0);
        grid->addWidget(addItem(kLevelSpins[k], new LevelSpinBox), k + 1, 1);
        auto* slider = addItem(kTrackbars[k], new QSlider(Qt::Horizontal));
        slider->setRange(0, int(kWeightMax));
        slider->setPageStep(kPageSize);
        slider->setMinimumWidth(220);
        grid->addWidget(slider, k + 1, 2, 1, 3);
        grid->addWidget(addItem(kWeightTexts[k], new QLabel), k + 1, 5);
        // k is captured by value, so each slider still reports its own row after the loop has
        // ended.
        connect(slider, &QSlider::valueChanged, this, [this, k](int position) { OnTrackbar(k, position); });
    }
    auto* totalLabel = addItem(kTotalLabel, new QLabel);
    totalLabel->setWordWrap(true);
    grid->addWidget(totalLabel, 8, 0, 1, 5);
    // The eighth level spin belongs to the total and has no slider or weight, so the loops over
    // the parameters stop at 7 and this one is handled apart.
    grid->addWidget(addItem(kLevelSpins[7], new LevelSpinBox), 8, 5);
    root->addWidget(quality);

    auto* statistics = addItem(kStatisticsGroup, new QGroupBox);
    auto* statisticsLayout = new QGridLayout(statistics);
    statisticsLayout->addWidget(addItem(IDC_ASK_SAVE, new QCheckBox), 0, 0);
    statisticsLayout->addWidget(addItem(IDC_COMPARE, new QCheckBox), 0, 1);
    statisticsLayout->addWidget(addItem(kSourceLabel, new QLabel), 1, 0);
    auto* source = addItem(IDC_SOURCE_FILE, new QLineEdit);
    source->setReadOnly(true);
    statisticsLayout->addWidget(source, 1, 1);
    root->addWidget(statistics);
    root->addWidget(addItem(IDC_MARKERS, new QCheckBox));
    root->addWidget(addItem(IDC_RESTORE, new QCheckBox));
    DialogButtons::AddOkCancel(*this, *root);
}

bool CCalibrSetupDlg::onInitDialog()
{
    setWindowTitle(QString::fromStdString(text(23986)));
    setItemTextId(1, 23987);
    setItemTextId(2, 23988);
    item<QGroupBox>(kQualityGroup)->setTitle(QString::fromStdString(text(23989)));
    setItemTextId(kLevelsTitle, 23990);
    setItemTextId(kWeightsTitle, 23991);
    setItemTextId(kMinText, 23992);
    setItemTextId(kMaxText, 23993);
    // Starts at 1 because entry 0 of kRowLabels is a filler and its label keeps the text given in
    // Build.
    for (int k = 1; k < 7; ++k)
        setItemTextId(kRowLabelIds[k], kRowLabels[k]);
    setItemTextId(kTotalLabel, 24000);
    item<QGroupBox>(kStatisticsGroup)->setTitle(QString::fromStdString(text(24001)));
    setItemTextId(IDC_ASK_SAVE, 24002);
    setItemTextId(IDC_COMPARE, 24003);
    setItemTextId(kSourceLabel, 24004);
    setItemTextId(IDC_MARKERS, 24005);
    setItemTextId(IDC_RESTORE, 24006);

    // A record from a file may hold anything: the dialog's copy is brought into range.
    for (auto& q : settings.quality) {
        // The weight is unsigned, so only the upper bound needs a check: 1500 becomes 1000. A pass
        // level of 0 rises to 0.01.
        q.weight = std::min(std::uint32_t(q.weight), kWeightMax);
        q.passLevel = ClampLevel(q.passLevel);
    }
    settings.passLevelTotal = ClampLevel(settings.passLevelTotal);
    for (int k = 0; k < 7; ++k) {
        item<LevelSpinBox>(kLevelSpins[k])->SetLevel(settings.quality[k].passLevel);
        item<QSlider>(kTrackbars[k])->setValue(int(settings.quality[k].weight));
        // QSlider emits valueChanged only when its position changes. A weight of 0 equals the
        // position of a new slider and would emit nothing, so this direct call makes sure the
        // weight text is written.
        OnTrackbar(k, int(settings.quality[k].weight));
    }
    item<LevelSpinBox>(kLevelSpins[7])->SetLevel(settings.passLevelTotal);

    // Without statistics there is nothing to compare with. Clearing the flag leaves the disabled
    // box unchecked, and onOK then stores 0 again.
    if (settings.statisticsPresent == 0) {
        sourceFile.clear();
        settings.compareStatistics = 0;
    }
    enableItem(IDC_COMPARE, settings.statisticsPresent != 0);
    setItemText(IDC_SOURCE_FILE, sourceFile);
    checkItem(IDC_ASK_SAVE, settings.askSaveStatistics != 0);
    checkItem(IDC_COMPARE, settings.compareStatistics != 0);
    checkItem(IDC_MARKERS, settings.calibMarkers != 0);
    checkItem(IDC_RESTORE, settings.restoreGainThreshold != 0);
    return true;
}

void CCalibrSetupDlg::OnTrackbar(int row, int position)
{
    if (row < 0 || row >= 7)
        return;
    // The weight is kept in thousandths and shown as a fraction: position 250 is stored as 250 and
    // shown as 0.250.
    const std::uint32_t weight = std::uint32_t(std::clamp(position, 0, int(kWeightMax)));
    settings.quality[row].weight = weight;
    setItemText(kWeightTexts[row], plat::format("%.3f", double(weight) / 1000.0));
}

void CCalibrSetupDlg::onOK()
{
    // The weights are not read here because OnTrackbar has already stored them.
    for (int k = 0; k < 7; ++k)
        settings.quality[k].passLevel = item<LevelSpinBox>(kLevelSpins[k])->Level();
    settings.passLevelTotal = item<LevelSpinBox>(kLevelSpins[7])->Level();
    settings.askSaveStatistics = isItemChecked(IDC_ASK_SAVE) ? 1 : 0;
    settings.compareStatistics = isItemChecked(IDC_COMPARE) ? 1 : 0;
    settings.calibMarkers = isItemChecked(IDC_MARKERS) ? 1 : 0;
    settings.restoreGainThreshold = isItemChecked(IDC_RESTORE) ? 1 : 0;
    endDialog(QDialog::Accepted);
}
