/*
 * Edits one amplitude criterion through member copies of its fields. SetSettings fills the
 * members, onInitDialog brings them to the controls, and doDataExchange carries them both ways
 * with the limits' ranges. A click on a radio button updates only the two choice members and then
 * lets UpdateControls show, hide and rename the limit fields. GetSettings writes the members back,
 * but takes the material and object type from the combo boxes themselves.
 */
#include "main/post/criteria/CAmpCriterionDlg.h"

#include "main/graphs/DialogButtons.h"
#include "main/graphs/DialogTexts.h"
#include "main/post/criteria/engine/CriteriaStrings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace criteria_ids;

CAmpCriterionDlg::CAmpCriterionDlg(const plat::StringTable& strings, plat::IUserPrompt* prompt, QWidget* parent)
    : DialogBase(strings, prompt, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(addItem(IDC_SHOW_RESULTS, new QCheckBox));

    // Makes a group of two radio buttons with the ids first and first + 1, so the two ids of a
    // pair must stay consecutive in the enum.
    const auto radioPair = [this](int groupId, int first) {
        auto* group = addItem(groupId, new QGroupBox);
        auto* box = new QVBoxLayout(group);
        for (int id : {first, first + 1}) {
            auto* radio = addItem(id, new QRadioButton);
            box->addWidget(radio);
            // Qt emits clicked for the user's clicks and not for setChecked, so filling the
            // controls from the members does not come back through this handler.
            connect(radio, &QRadioButton::clicked, this, [this] { OnRadioClicked(); });
        }
        return group;
    };
    layout->addWidget(radioPair(IDC_VARIANT_GROUP, IDC_LOCATION_AMPLITUDE));
    layout->addWidget(radioPair(IDC_SELECTION_GROUP, IDC_AUTOMATIC));

    auto* object = addItem(IDC_OBJECT_GROUP, new QGroupBox);
    auto* objectGrid = new QGridLayout(object);
    objectGrid->addWidget(addItem(IDC_MATERIAL_LABEL, new QLabel), 0, 0);
    objectGrid->addWidget(addItem(IDC_MATERIAL, new QComboBox), 0, 1);
    objectGrid->addWidget(addItem(IDC_OBJECT_LABEL, new QLabel), 1, 0);
    objectGrid->addWidget(addItem(IDC_OBJECT, new QComboBox), 1, 1);
    objectGrid->setColumnStretch(1, 1);
    layout->addWidget(object);

    auto* limits = new QGridLayout;
    const auto limitRow = [&](int row, int labelId, int editId) {
        limits->addWidget(addItem(labelId, new QLabel), row, 0);
        auto* edit = addItem(editId, new QLineEdit);
        edit->setMaximumWidth(80);
        limits->addWidget(edit, row, 1);
    };
    limitRow(0, IDC_A1_LABEL, IDC_A1);
    limitRow(1, IDC_A2_LABEL, IDC_A2);
    limitRow(2, IDC_N1_LABEL, IDC_N1);
    limitRow(3, IDC_N2_LABEL, IDC_N2);
    layout->addLayout(limits);
    DialogButtons::AddOkCancel(*this, *layout);
}

void CAmpCriterionDlg::SetSettings(const TAG_AMP_CRITERION& criterion)
{
    // Only the members change here; the controls get them in onInitDialog, so the call belongs
    // before the dialog is initialised.
    m_showResults = criterion.shown;
    m_paramChoice = criterion.word1;
    m_variant = criterion.variant;
    m_material = criterion.words3[0];
    m_objectType = criterion.words3[1];
    m_ampA1 = criterion.a1;
    m_ampA2 = criterion.a2;
    m_countN1 = criterion.n1;
    m_countN2 = criterion.n2;
}

void CAmpCriterionDlg::GetSettings(TAG_AMP_CRITERION& criterion) const
{
    criterion.shown = m_showResults;
    criterion.word1 = m_paramChoice;
    criterion.variant = m_variant;
    // An empty combo box, or one without a selection, gives -1 here, and that is what the record
    // then holds.
    criterion.words3[0] = item<QComboBox>(IDC_MATERIAL)->currentIndex();
    criterion.words3[1] = item<QComboBox>(IDC_OBJECT)->currentIndex();
    criterion.a1 = m_ampA1;
    criterion.a2 = m_ampA2;
    criterion.n1 = m_countN1;
    criterion.n2 = m_countN2;
}

bool CAmpCriterionDlg::onInitDialog()
{
    DialogTexts::SetTitle(*this, AMP_CAPTION);
    // The labels of A2, N1 and N2 are left out because their texts depend on the variant;
    // UpdateControls sets them.
    DialogTexts::Apply(*this, {{1, AMP_OK}, {2, AMP_CANCEL}, {IDC_SHOW_RESULTS, AMP_SHOW_RESULTS},
                               {IDC_SELECTION_GROUP, AMP_SELECTION}, {IDC_AUTOMATIC, AMP_AUTOMATIC},
                               {IDC_MANUAL, AMP_MANUAL}, {IDC_OBJECT_GROUP, AMP_OBJECT},
                               {IDC_MATERIAL_LABEL, AMP_MATERIAL}, {IDC_OBJECT_LABEL, AMP_OBJECT_TYPE},
                               {IDC_VARIANT_GROUP, AMP_VARIANT}, {IDC_LOCATION_AMPLITUDE, AMP_LOCATION_AMPLITUDE},
                               {IDC_EN, AMP_EN}, {IDC_A1_LABEL, AMP_A1}});
    updateData(false);
    UpdateControls();
    return true;
}

void CAmpCriterionDlg::doDataExchange(DataExchange& dx)
{
    dx.check(IDC_SHOW_RESULTS, m_showResults);
    // The value is the place of the checked button in its pair: 0 for the button named here, 1 for
    // the one with the next id.
    dx.radio(IDC_AUTOMATIC, 2, m_paramChoice);
    dx.radio(IDC_LOCATION_AMPLITUDE, 2, m_variant);
    dx.comboIndex(IDC_MATERIAL, m_material);
    dx.comboIndex(IDC_OBJECT, m_objectType);
    // Checked also while disabled or hidden: what the record keeps is always in range.
    dx.unsignedInt(IDC_A1, m_ampA1, 1, 255);
    dx.unsignedInt(IDC_A2, m_ampA2, 1, 255);
    dx.unsignedInt(IDC_N1, m_countN1, 1, 1000);
    dx.unsignedInt(IDC_N2, m_countN2, 1, 1000);
}

void CAmpCriterionDlg::OnRadioClicked()
{
    // Only the two choices are read: a half-typed limit is checked on OK, not on a click.
    if (isItemChecked(IDC_AUTOMATIC))
        m_paramChoice = 0;
    else if (isItemChecked(IDC_MANUAL))
        m_paramChoice = 1;
    // If neither button of a pair is checked, the member keeps its value.
    if (isItemChecked(IDC_LOCATION_AMPLITUDE))
        m_variant = 0;
    else if (isItemChecked(IDC_EN))
        m_variant = 1;
    UpdateControls();
}

void CAmpCriterionDlg::UpdateControls()
{
    enableItem(IDC_AUTOMATIC, false);
    enableItem(IDC_MANUAL, false);
    const bool automatic = m_paramChoice == 0;
    // Material and object type are open for choice 0, the limits for the other choice. With choice
    // 1 and variant 0 the fields A2, N1 and N2 can be typed into; variant 1 adds A1.
    enableItem(IDC_MATERIAL, automatic);
    enableItem(IDC_OBJECT, automatic);
    enableItem(IDC_A1, !automatic && m_variant != 0);
    for (int id : {IDC_A2, IDC_N1, IDC_N2})
        enableItem(id, !automatic);
    // The variant comes unchecked from the record. For a value other than 0 and 1 the labels and
    // the visibility of A1 stay as they are.
    if (m_variant != 0 && m_variant != 1)
        return;
    const bool en = m_variant == 1;
    showItem(IDC_A1_LABEL, en);
    showItem(IDC_A1, en);
    setItemText(IDC_A2_LABEL, text(en ? AMP_A2 : AMP_A_CRITICAL));
    setItemText(IDC_N1_LABEL, text(en ? AMP_N1 : AMP_N_LOWER));
    setItemText(IDC_N2_LABEL, text(en ? AMP_N2 : AMP_N_UPPER));
}
