/*
 * Builds the page of map settings and applies each edit as soon as it is made. The constructor
 * first describes the number fields as getter and setter pairs, then lays them out among the other
 * controls, so those two calls must keep their order. Setters and handlers write into the shared
 * settings and CProcMan, then recalculate, invalidate or redraw maps where the change calls for
 * it. ShowValues runs the other way, from stored state to controls, and EnableControls derives
 * what is available from file states and map types. Effects that reach other pages go through the
 * callbacks in the sheet context.
 */
#include "wave/shell/settings/CPage5.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cstring>

#include "common/ui/DialogRunner.h"
#include "wave/analysis/CProcMan.h"
#include "wave/shell/base/KembraSettings.h"
#include "wave/shell/settings/CCrosSectSetupDlg.h"

namespace {

// Ids for the group boxes and labels, which the page needs only to find them again when it assigns
// their texts. They must stay clear of the IDC_ values, since both kinds go through addItem.
enum : int {
    kWtGroup = 26400, kWtLabel, kCwGroup, kCwLabel, kCwTimeLabel, kSigmaLabel, kWGroup, kWLabel, kDispGroup,
    kOsc1Label, kOsc2Label, kSpiralGroup, kDLabel, kDUnit, kNLabel,
};

} // namespace

CPage5::CPage5(const WaveletSheetContext& sheet, const plat::StringTable& strings, plat::IUserPrompt* prompt)
    : CWaveletPage(sheet, strings, prompt)
{
    setObjectName("CPage5");
    AddFields();
    BuildControls();
}

std::uint32_t CPage5::SamplePeriodUs() const
{
    std::uint32_t fastest = 0;
    for (int f = 0; f < CProcMan::FileCount; ++f) {
        if (m_Ctx.procMan->m_nState[f] == CProcMan::StateEmpty)
            continue;
        if (const TAG_OSC_FRAME_INFO* record = m_Ctx.procMan->CurrentRecord(f))
            // A recorded rate of 0 stands for 5000 kHz, as everywhere else in the program.
            fastest = std::max(fastest, record->wave.rateKHz != 0 ? record->wave.rateKHz : 5000u);
    }
    // The division drops the fraction: 400 kHz gives 2 µs, 1000 kHz gives 1, and anything faster
    // gives 0, which sets no lower bound in SetResolution.
    return fastest == 0 ? 0u : 1000u / fastest;
}

void CPage5::SetResolution(std::uint32_t& setting, double typed, int mapType, std::uint32_t atLeast)
{
    // The range is tested before the cast because converting a double that does not fit into 32
    // bits is undefined. The cast cuts fractions, so 7.9 typed over a stored 7 counts as unchanged
    // and costs no recalculation.
    if (typed < 1 || typed > 4294967295.0 || static_cast<std::uint32_t>(typed) == setting)
        return;
    for (int f = 0; f < CProcMan::FileCount; ++f)
        m_Ctx.invalidateFiltered(f);
    setting = std::max(static_cast<std::uint32_t>(typed), atLeast);
    KembraSettings& st = *m_Ctx.settings;
    // The line count is derived from the resolutions, so it is taken after the new setting is
    // stored and copied to CProcMan before the maps are computed from it.
    st.waveletLines = st.tf.WaveletLines();
    m_Ctx.procMan->m_nWaveletLines = st.waveletLines;
    m_Ctx.procMan->RecalcAllMaps(mapType);
}

void CPage5::AddFields()
{
    // The lambdas below keep references to the settings and to CProcMan, so both must outlive the
    // page's fields.
    TfSettings& tf = m_Ctx.settings->tf;
    CProcMan& pm = *m_Ctx.procMan;
    m_Fields = {
        Field{IDC_WT_RESOLUTION, Kind::Unsigned, 1, [&tf] { return double(tf.FreqResolution); },
              [this, &tf](double v) { SetResolution(tf.FreqResolution, v, TfSettings::MapWavelet); }, false},
        Field{IDC_CW_RESOLUTION, Kind::Unsigned, 1, [&tf] { return double(tf.FreqResolution_CW); },
              [this, &tf](double v) { SetResolution(tf.FreqResolution_CW, v, TfSettings::MapChoiWilliams); }, false},
        Field{IDC_CW_TIME, Kind::Unsigned, 1, [&tf] { return double(tf.TimeResolution_CW); },
              [this, &tf](double v) {
                  // The bound is worked out at the time of the edit, so it follows the files
                  // loaded then. With a fastest rate of 400 kHz, a typed 1 is stored as 2.
                  SetResolution(tf.TimeResolution_CW, v, TfSettings::MapChoiWilliams, SamplePeriodUs());
              },
              false},
        Field{IDC_SIGMA, Kind::Unsigned, 1, [&tf] { return double(tf.Sigma); },
              [&tf, &pm](double v) {
                  // Capping first keeps the cast in range. A typed 0 passes the comparison and is
                  // then raised to 1, so Sigma never becomes 0 through this field.
                  const auto sigma = static_cast<std::uint32_t>(std::min(v, 4294967295.0));
                  if (sigma == tf.Sigma)
                      return;
                  tf.Sigma = std::max(sigma, 1u);
                  // Only Choi-Williams maps are requested, and only for files that hold data. The
                  // filtered signals are left alone here, unlike after a change of resolution.
                  for (int f = 0; f < CProcMan::FileCount; ++f)
                      if (pm.m_nState[f] != CProcMan::StateEmpty)
                          pm.CalcMap(f, pm.m_nState[f] == CProcMan::StateFrame, true, true, TfSettings::MapChoiWilliams);
              },
              false},
        Field{IDC_SPIRAL_D, Kind::Unsigned, 1, [&pm] { return double(pm.m_nSpiralD[0]); },
              [&pm](double v) {
                  if (v == pm.m_nSpiralD[0])
                      return;
                  // Values outside the range are pulled to its nearest end: 0 becomes 1 and
                  // 2000000 becomes 1000000. The number is stored even while the spirals are off,
                  // but the map is invalidated only when they are on; OnSpirals does that later
                  // when they are switched on.
                  pm.m_nSpiralD[0] = static_cast<std::int32_t>(std::clamp(v, 1.0, 1000000.0));
                  if (pm.m_bSpiralPaths[0])
                      pm.InvalidateMap(0);
              },
              false},
        Field{IDC_SPIRAL_N, Kind::Unsigned, 1, [&pm] { return double(pm.m_nSpiralN[0]); },
              [&pm](double v) {
                  if (v == pm.m_nSpiralN[0])
                      return;
                  pm.m_nSpiralN[0] = static_cast<std::int32_t>(std::clamp(v, 1.0, 1000.0));
                  if (pm.m_bSpiralPaths[0])
                      pm.InvalidateMap(0);
              },
              false},
    };
}

void CPage5::BuildControls()
{
    std::vector<Field> fields;
    // The descriptions move to a local list, which leaves m_Fields empty before AddField receives
    // them one by one in layout order. An id without a description yields a null widget, so each
    // number field laid out below needs its entry in AddFields.
    fields.swap(m_Fields);
    auto field = [&](int id) {
        for (Field& f : fields)
            if (f.id == id)
                return AddField(f);
        return static_cast<QWidget*>(nullptr);
    };
    auto label = [this](int id) { return addItem(id, new QLabel); };
    auto check = [this](int id) { return addItem(id, new QCheckBox); };
    auto* root = new QGridLayout(this);

    auto* wt = addItem(kWtGroup, new QGroupBox);
    auto* wl = new QGridLayout(wt);
    wl->addWidget(label(kWtLabel), 0, 0);
    wl->addWidget(field(IDC_WT_RESOLUTION), 0, 1);
    // Enter in the resolution field applies the value; it must not also open the cross
    // sections, as the dialog's first push button otherwise would.
    auto* crossSections = new QPushButton;
    crossSections->setAutoDefault(false);
    wl->addWidget(addItem(IDC_CROSS_SECTIONS, crossSections), 1, 0, 1, 2);
    root->addWidget(wt, 0, 0);

    auto* cw = addItem(kCwGroup, new QGroupBox);
    auto* cl = new QGridLayout(cw);
    cl->addWidget(label(kCwLabel), 0, 0);
    cl->addWidget(field(IDC_CW_RESOLUTION), 0, 1);
    cl->addWidget(label(kCwTimeLabel), 1, 0);
    cl->addWidget(field(IDC_CW_TIME), 1, 1);
    cl->addWidget(label(kSigmaLabel), 2, 0);
    cl->addWidget(field(IDC_SIGMA), 2, 1);
    root->addWidget(cw, 1, 0);

    auto* w = addItem(kWGroup, new QGroupBox);
    auto* wg = new QGridLayout(w);
    wg->addWidget(label(kWLabel), 0, 0);
    auto* wigner = addItem(IDC_WIGNER, new QComboBox);
    // The entry's index is itself the stored setting, so the order of these five texts must match
    // the values 0 to 4 that OnWignerChange writes.
    for (std::uint32_t i = 0; i < 5; ++i)
        wigner->addItem(QString::fromStdString(text(25351 + i)), static_cast<int>(i));
    wg->addWidget(wigner, 0, 1);
    root->addWidget(w, 2, 0);

    auto* disp = addItem(kDispGroup, new QGroupBox);
    auto* dl = new QGridLayout(disp);
    dl->addWidget(label(kOsc1Label), 0, 0);
    dl->addWidget(check(IDC_SHOW1), 0, 1);
    dl->addWidget(check(IDC_CONST1), 0, 2);
    dl->addWidget(label(kOsc2Label), 1, 0);
    dl->addWidget(check(IDC_SHOW2), 1, 1);
    dl->addWidget(check(IDC_CONST2), 1, 2);
    root->addWidget(disp, 0, 1);

    auto* spirals = addItem(kSpiralGroup, new QGroupBox);
    auto* sl = new QGridLayout(spirals);
    sl->addWidget(check(IDC_SPIRALS), 0, 0, 1, 3);
    sl->addWidget(label(kDLabel), 1, 0);
    sl->addWidget(field(IDC_SPIRAL_D), 1, 1);
    sl->addWidget(label(kDUnit), 1, 2);
    sl->addWidget(label(kNLabel), 2, 0);
    sl->addWidget(field(IDC_SPIRAL_N), 2, 1);
    root->addWidget(spirals, 1, 1);
    root->addWidget(check(IDC_BLACK_WHITE), 2, 1);

    const std::pair<int, std::uint32_t> texts[] = {
        {kWtGroup, 25343}, {kWtLabel, 25344}, {IDC_CROSS_SECTIONS, 25345}, {kCwGroup, 25346}, {kCwLabel, 25344},
        {kCwTimeLabel, 25347}, {kSigmaLabel, 25348}, {kWGroup, 25349}, {kWLabel, 25350}, {kDispGroup, 25322},
        {kOsc1Label, 25302}, {kOsc2Label, 25303}, {IDC_SHOW1, 25356}, {IDC_SHOW2, 25356}, {IDC_CONST1, 25357},
        {IDC_CONST2, 25357}, {kSpiralGroup, 25358}, {IDC_SPIRALS, 25359}, {kDLabel, 25360}, {kDUnit, 25326},
        {kNLabel, 25361}, {IDC_BLACK_WHITE, 25362}};
    for (const auto& [id, textId] : texts) {
        // Group boxes carry a title rather than a text, so they are told apart by type; the other
        // ids take the common route.
        if (auto* group = item<QGroupBox>(id))
            group->setTitle(QString::fromStdString(text(textId)));
        else
            setItemTextId(id, textId);
    }
    connect(item<QPushButton>(IDC_CROSS_SECTIONS), &QPushButton::clicked, this, &CPage5::OnCrossSections);
    // Qt sends activated only for a choice by the user, so setCurrentIndex in ShowValues does not
    // start a recalculation.
    connect(wigner, qOverload<int>(&QComboBox::activated), this, &CPage5::OnWignerChange);
    ConnectCheck(IDC_SHOW1, [this] { OnShow(0); });
    ConnectCheck(IDC_SHOW2, [this] { OnShow(1); });
    ConnectCheck(IDC_CONST1, [this] { OnConstDistance(0); });
    ConnectCheck(IDC_CONST2, [this] { OnConstDistance(1); });
    ConnectCheck(IDC_SPIRALS, [this] { OnSpirals(); });
    ConnectCheck(IDC_BLACK_WHITE, [this] { OnBlackWhite(); });
}

void CPage5::ShowValues()
{
    for (const Field& field : m_Fields)
        ShowField(field);
    const CProcMan& pm = *m_Ctx.procMan;
    // A stored value beyond the list shows the last entry, so 7 selects index 4; the setting
    // itself is not altered.
    item<QComboBox>(IDC_WIGNER)->setCurrentIndex(static_cast<int>(std::min(m_Ctx.settings->tf.FreqResolution_W, 4u)));
    checkItem(IDC_SHOW1, pm.m_bOverlayShown[0] != 0);
    checkItem(IDC_SHOW2, pm.m_bOverlayShown[1] != 0);
    checkItem(IDC_CONST1, pm.m_bConstDistance[0] != 0);
    checkItem(IDC_CONST2, pm.m_bConstDistance[1] != 0);
    checkItem(IDC_SPIRALS, pm.m_bSpiralPaths[0] != 0);
    checkItem(IDC_BLACK_WHITE, m_Ctx.settings->colorWavelet != 0);
}

void CPage5::EnableControls()
{
    const CProcMan& pm = *m_Ctx.procMan;
    auto state = [&pm](int f) { return pm.m_nState[f]; };
    auto type = [&pm](int f) { return pm.m_nMapType[f]; };
    const bool anyFrame = state(0) == CProcMan::StateFrame || state(1) == CProcMan::StateFrame;
    const bool anyData = state(0) != CProcMan::StateEmpty || state(1) != CProcMan::StateEmpty;
    // The overlay switches depend on their own file: it must be in the frame state and have a map
    // type. With a Choi-Williams frame in file 0 and file 1 empty, the resolutions, Sigma and the
    // first file's switches are enabled, while the cross sections and the second file's switches
    // are not.
    auto mapped = [&](int f) { return state(f) == CProcMan::StateFrame && type(f) != TfSettings::MapNone; };
    for (int id : {IDC_WT_RESOLUTION, IDC_CW_RESOLUTION, IDC_CW_TIME, IDC_WIGNER})
        enableItem(id, anyFrame);
    enableItem(IDC_BLACK_WHITE, anyData);
    enableItem(IDC_SIGMA, anyData);
    bool waveletFrame = false;
    for (int f = 0; f < CProcMan::FileCount; ++f)
        waveletFrame = waveletFrame || (state(f) == CProcMan::StateFrame && type(f) == TfSettings::MapWavelet);
    enableItem(IDC_CROSS_SECTIONS, waveletFrame);
    enableItem(IDC_SHOW1, mapped(0));
    enableItem(IDC_CONST1, mapped(0));
    enableItem(IDC_SHOW2, mapped(1));
    enableItem(IDC_CONST2, mapped(1));
    // The spiral controls follow file 0 alone, because this page reads and writes only element 0
    // of the spiral settings.
    for (int id : {IDC_SPIRALS, IDC_SPIRAL_D, IDC_SPIRAL_N})
        enableItem(id, mapped(0));
}

void CPage5::OnCrossSections()
{
    KembraSettings& st = *m_Ctx.settings;
    const std::uint32_t count = st.crossSectionCount();
    std::vector<TAG_CROSS_SECTION> copy(count);
    // The settings hold the sections as raw bytes, so they are copied into typed records for the
    // dialog; an empty list skips the copy.
    if (count > 0)
        std::memcpy(copy.data(), st.crossSections.data(), count * sizeof(TAG_CROSS_SECTION));
    CCrosSectSetupDlg dlg(strings(), &prompt(), this);
    if (!dlg.SetSections(count, copy.data()))
        return;
    if (DialogRunner::run(dlg) != plat::IDOK)
        return;
    std::uint32_t edited = 0;
    const TAG_CROSS_SECTION* records = dlg.GetSections(edited);
    const std::size_t bytes = std::size_t{edited} * sizeof(TAG_CROSS_SECTION);
    // The count is compared first, so memcmp runs only over lists of equal length. The records are
    // fetched from the dialog and must be used while it still exists. If all sections were
    // removed, the assigned range is empty and clears the stored list.
    if (edited != count || (bytes > 0 && std::memcmp(records, st.crossSections.data(), bytes) != 0)) {
        const auto* first = reinterpret_cast<const std::uint8_t*>(records);
        st.crossSections.assign(first, first + bytes);
    }
    // The windows rebuild their section curves whether or not the list changed.
    if (m_Ctx.resetAxes)
        m_Ctx.resetAxes();
}

void CPage5::OnWignerChange()
{
    const int choice = item<QComboBox>(IDC_WIGNER)->currentIndex();
    TfSettings& tf = m_Ctx.settings->tf;
    // No selection gives -1. The signal also comes when the current entry is picked again, and
    // this test then spares both files a recalculation.
    if (choice < 0 || static_cast<std::uint32_t>(choice) == tf.FreqResolution_W)
        return;
    for (int f = 0; f < CProcMan::FileCount; ++f)
        m_Ctx.invalidateFiltered(f);
    tf.FreqResolution_W = static_cast<std::uint32_t>(choice);
    m_Ctx.procMan->RecalcAllMaps(TfSettings::MapWigner);
}

void CPage5::OnShow(int file)
{
    if (Starting())
        return;
    // The sheet does the switching, since turning this overlay on must also turn off the file's
    // other modes, which are set on another page.
    m_Ctx.showOverlay(file, isItemChecked(file == 0 ? IDC_SHOW1 : IDC_SHOW2));
}

void CPage5::OnConstDistance(int file)
{
    int& flag = m_Ctx.procMan->m_bConstDistance[file];
    // The flag is flipped, not read from the check box, so the two stay in step only if this runs
    // exactly once for each click.
    flag = flag == 0 ? 1 : 0;
}

void CPage5::OnSpirals()
{
    if (Starting())
        return;
    m_Ctx.procMan->m_bSpiralPaths[0] = isItemChecked(IDC_SPIRALS) ? 1 : 0;
    m_Ctx.procMan->InvalidateMap(0);
}

void CPage5::OnBlackWhite()
{
    std::uint32_t& palette = m_Ctx.settings->colorWavelet;
    // Any nonzero palette goes back to 0. Both files share the setting, so both maps are redrawn,
    // without being computed again.
    palette = palette == 0 ? 1 : 0;
    for (int f = 0; f < CProcMan::FileCount; ++f)
        m_Ctx.procMan->RedrawMap(f);
}
