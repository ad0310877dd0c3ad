/*
 * Builds and runs the settings page of one file: AddFields lists the numeric fields with their
 * read and apply rules, and BuildControls then gives them edits, spins and places. A typed or
 * stepped number goes through the base page to the field's apply rule, which limits it and writes
 * it to the processing manager, the settings or both. The search ranges and switches exist twice,
 * as a working copy in the manager and a stored copy in the settings, so they are changed through
 * Search. ShowValues brings stored values back into the controls, while EnableControls derives
 * from the file's state which controls can be used.
 */
#include "wave/shell/settings/CWaveletFilePage.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "wave/analysis/CProcMan.h"
#include "wave/shell/base/KembraSettings.h"

namespace {

// Labels and groups of the page; they only carry texts.
enum : int {
    kWtGroup = 26300, kWtLabel, kFilterGroup, kThresholdLabel, kOutlineGroup, kMaxLabel, kRegLabel, kCwGroup,
    kCwLabel, kWGroup, kWLabel, kDispGroup, kMinLabel, kMaxColLabel, kResLabel, kDLabel, kLLabel, kT0Label, kFLabel,
    kDUnit, kLUnit, kT0Unit, kFUnit, kA0Unit, kS0Unit, kIrrGroup, kL1Label, kD1Label, kL2Label, kD2Label, kIrrT0Label,
};

// Needs lo no greater than hi, because std::clamp is undefined otherwise. The frequency fields
// pass a limit from the settings as hi, so that limit must not lie below 0.
double Clamp(double v, double lo, double hi)
{
    return std::clamp(v, lo, hi);
}

// The step rules of thickness and distance: 0 or less becomes 0.1, at most 100.
double Step(double v)
{
    // For example, -2 and 0 give 0.1, 0.05 stays as it is and 250 gives 100. Only values of 0 or
    // less are raised, so 0.1 is a replacement and not a lower limit.
    return v <= 0 ? 0.1 : std::min(v, 100.0);
}

} // namespace

// The sheet context is held by reference in the base class and the field rules keep references
// into its settings and manager, so these must outlive the page. The file number indexes their
// per-file arrays directly, without a range check.
CWaveletFilePage::CWaveletFilePage(const WaveletSheetContext& sheet, const plat::StringTable& strings,
                                   plat::IUserPrompt* prompt, int file, const Ids& ids)
    : CWaveletPage(sheet, strings, prompt), m_nFile(file), m_Ids(ids)
{
    setObjectName(file == 0 ? "CPage1" : "CPage2");
    // The order matters: BuildControls takes its fields from the list that AddFields fills, and a
    // field that is not listed yet would get no edit.
    AddFields();
    BuildControls();
}

const LambSearchSettings& CWaveletFilePage::WorkingSearch() const
{
    return m_Ctx.procMan->m_RecogSettings[m_nFile];
}

// The change runs twice, once on each copy, so it must give the right result for either one. A
// callback that toggles a value or counts its calls would not do; work out the new value first and
// only assign it inside.
void CWaveletFilePage::Search(const std::function<void(LambSearchSettings&)>& change)
{
    change(m_Ctx.procMan->m_RecogSettings[m_nFile]);
    change(m_Ctx.settings->recognition[m_nFile]);
}

void CWaveletFilePage::SetColorFactor(float& factor, double value)
{
    // The value is narrowed to float before the comparison. A typed 0.3 then equals a stored 0.3f,
    // and no redraw follows; compared as a double it would look like a change. Negative input
    // becomes 0.
    const auto v = static_cast<float>(std::max(value, 0.0));
    if (v == factor)
        return;
    factor = v;
    m_Ctx.procMan->RedrawMap(m_nFile);
}

// Integer division drops the fraction: 500 kHz gives 2 µs, while the substitute rate of 5000 kHz
// gives 0. Without a current record the result is 0 too, and then the period puts no positive
// lower limit on the step.
std::int32_t CWaveletFilePage::SamplePeriodUs() const
{
    const TAG_OSC_FRAME_INFO* record = m_Ctx.procMan->CurrentRecord(m_nFile);
    if (!record)
        return 0;
    // A recorded rate of 0 stands for 5000 kHz, as everywhere else in the program.
    const std::uint32_t rate = record->wave.rateKHz != 0 ? record->wave.rateKHz : 5000u;
    return static_cast<std::int32_t>(1000 / rate);
}

// Limits the step first from below by the sample period, then from above by the width of the
// start-time range, so the range wins when the two conflict. With a period of 2, a range from -10
// to 10 and a typed 1, the step becomes 2; a typed 50 becomes 20. Both copies are limited by their
// own T0min and T0max.
void CWaveletFilePage::ApplyT0Step(double value)
{
    Search([&](LambSearchSettings& s) {
        std::int64_t step = std::max<std::int64_t>(static_cast<std::int64_t>(value), SamplePeriodUs());
        // The difference is taken in 64 bits so that it cannot overflow, and its absolute value
        // keeps the limit usable when T0min lies above T0max. Equal ends give a step of 0.
        step = std::min<std::int64_t>(step, std::abs(static_cast<std::int64_t>(s.T0max) - s.T0min));
        s.T0res = static_cast<std::int32_t>(step);
    });
}

// Describes the fields without making any widget. The rules outlive this call, so they capture the
// file number by value and the settings and manager by reference; capturing the local f by
// reference would leave them dangling.
void CWaveletFilePage::AddFields()
{
    const int f = m_nFile;
    KembraSettings& st = *m_Ctx.settings;
    CProcMan& pm = *m_Ctx.procMan;
    auto real = [](int id, std::function<double()> get, std::function<void(double)> apply) {
        return Field{id, Kind::Real, 1.0, std::move(get), std::move(apply), false};
    };
    auto whole = [](int id, std::function<double()> get, std::function<void(double)> apply) {
        return Field{id, Kind::Int, 1.0, std::move(get), std::move(apply), false};
    };
    // The factor is passed as a pointer into the settings, so reading and writing reach the stored
    // float itself. These fields step by 0.01 and are guarded, which keeps them from redrawing a
    // map during the start.
    auto colour = [&, this](int id, float* factor) {
        Field field{id, Kind::Real, 0.01, [factor] { return static_cast<double>(*factor); },
                    [this, factor](double v) { SetColorFactor(*factor, v); }, true};
        return field;
    };
    m_Fields.reserve(32);
    const Field fields[] = {
        colour(m_Ids.colorWT, &st.colorFactor[f]),
        colour(m_Ids.colorCW, &st.colorFactorCW[f]),
        colour(m_Ids.colorW, &st.colorFactorW[f]),
        Field{m_Ids.threshold, Kind::Int, 1.0, [&pm, f] { return double(pm.m_FilterPage[f].m_nFilterPercent); },
              [this, &pm, f](double v) {
                  // The number is limited to the 32-bit range before the cast, since converting a
                  // double outside that range to an integer is undefined.
                  const auto typed = static_cast<std::int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
                  // Without this return, entering the same percentage again would invalidate the
                  // filtered signal and redraw the map for nothing.
                  if (typed == pm.m_FilterPage[f].m_nFilterPercent)
                      return;
                  m_Ctx.invalidateFiltered(f);
                  pm.m_FilterPage[f].SetThresholdPercent(typed);
                  pm.RedrawMap(f);
              },
              true},
        Field{m_Ids.maxLevel, Kind::Int, 1.0, [&pm, f] { return double(pm.m_nOutlineMaxPercent[f]); },
              [&pm, &st, f](double v) {
                  // The level goes to the settings and to the manager in one assignment, so the
                  // two stay equal. An entry of 130 is stored as 100 in both, and the field then
                  // shows 100.
                  pm.m_nOutlineMaxPercent[f] = st.thresholdMax[f] = static_cast<std::int32_t>(Clamp(v, 0, 100));
              },
              true},
        Field{m_Ids.regLevel, Kind::Int, 1.0, [&pm, f] { return double(pm.m_nOutlineFillPercent[f]); },
              [&pm, &st, f](double v) {
                  pm.m_nOutlineFillPercent[f] = st.thresholdFill[f] = static_cast<std::int32_t>(Clamp(v, 0, 100));
              },
              true},
        real(m_Ids.dMin, [this] { return WorkingSearch().Dmin; },
             [this](double v) { Search([v](LambSearchSettings& s) { s.Dmin = Clamp(v, 0, 100); }); }),
        real(m_Ids.dMax, [this] { return WorkingSearch().Dmax; },
             [this](double v) { Search([v](LambSearchSettings& s) { s.Dmax = Clamp(v, 0, 100); }); }),
        real(m_Ids.dRes, [this] { return WorkingSearch().Dres; },
             [this](double v) { Search([v](LambSearchSettings& s) { s.Dres = Step(v); }); }),
        whole(m_Ids.lMin, [this] { return double(WorkingSearch().Lmin); },
              [this](double v) { Search([v](LambSearchSettings& s) { s.Lmin = std::int32_t(Clamp(v, 1, 100000)); }); }),
        whole(m_Ids.lMax, [this] { return double(WorkingSearch().Lmax); },
              [this](double v) { Search([v](LambSearchSettings& s) { s.Lmax = std::int32_t(Clamp(v, 0, 100000)); }); }),
        real(m_Ids.lRes, [this] { return WorkingSearch().Lres; },
             [this](double v) { Search([v](LambSearchSettings& s) { s.Lres = Step(v); }); }),
        whole(m_Ids.t0Min, [this] { return double(WorkingSearch().T0min); },
              [this](double v) {
                  // Moving one end can make the range narrower than the step, so the step is
                  // applied again afterwards. With a range from -100 to 100 and a step of 150,
                  // setting T0min to 0 leaves a width of 100 and cuts the step to 100. The order
                  // must stay: ApplyT0Step reads the new end.
                  Search([v](LambSearchSettings& s) { s.T0min = std::int32_t(Clamp(v, -9000, 9000)); });
                  ApplyT0Step(WorkingSearch().T0res);
                  // The base page shows only the edited field again, but the step in its own field
                  // may have changed as well.
                  ShowValues();
              }),
        whole(m_Ids.t0Max, [this] { return double(WorkingSearch().T0max); },
              [this](double v) {
                  Search([v](LambSearchSettings& s) { s.T0max = std::int32_t(Clamp(v, -9000, 9000)); });
                  ApplyT0Step(WorkingSearch().T0res);
                  ShowValues();
              }),
        whole(m_Ids.t0Res, [this] { return double(WorkingSearch().T0res); }, [this](double v) { ApplyT0Step(v); }),
        whole(m_Ids.fMin, [this] { return double(WorkingSearch().Fmin); },
              [this, &st](double v) {
                  // The settings are captured by reference, so MaxSpectrum is read when the number
                  // is applied and a later change of the limit counts without rebuilding the page.
                  Search([&st, v](LambSearchSettings& s) { s.Fmin = std::int32_t(Clamp(v, 0, st.tf.MaxSpectrum)); });
              }),
        whole(m_Ids.fMax, [this] { return double(WorkingSearch().Fmax); },
              [this, &st](double v) {
                  Search([&st, v](LambSearchSettings& s) { s.Fmax = std::int32_t(Clamp(v, 0, st.tf.MaxSpectrum)); });
              }),
        real(m_Ids.a0, [this] { return WorkingSearch().A0; },
             [this](double v) { Search([v](LambSearchSettings& s) { s.A0 = Clamp(v, 0, 100); }); }),
        real(m_Ids.s0, [this] { return WorkingSearch().S0; },
             [this](double v) { Search([v](LambSearchSettings& s) { s.S0 = Clamp(v, 0, 100); }); }),
        whole(m_Ids.l1, [&pm, f] { return double(pm.m_nIrregularL1[f]); },
              [&pm, f](double v) { pm.m_nIrregularL1[f] = std::int32_t(Clamp(v, 0, 100000)); }),
        whole(m_Ids.l2, [&pm, f] { return double(pm.m_nIrregularL2[f]); },
              [&pm, f](double v) { pm.m_nIrregularL2[f] = std::int32_t(Clamp(v, 0, 100000)); }),
        real(m_Ids.d1, [&pm, f] { return pm.m_dIrregularD1[f]; },
             [&pm, f](double v) { pm.m_dIrregularD1[f] = Clamp(v, 0, 100); }),
        real(m_Ids.d2, [&pm, f] { return pm.m_dIrregularD2[f]; },
             [&pm, f](double v) { pm.m_dIrregularD2[f] = Clamp(v, 0, 100); }),
        whole(m_Ids.irregularT0, [&pm, f] { return double(pm.m_nIrregularT0[f]); },
              [&pm, f](double v) { pm.m_nIrregularT0[f] = std::int32_t(Clamp(v, -9000, 9000)); }),
    };
    // The array elements are const and are therefore copied. Their order here has no effect on the
    // layout, because BuildControls looks the fields up by id.
    for (const Field& field : fields)
        m_Fields.push_back(field);
}

void CWaveletFilePage::BuildControls()
{
    // The fields were listed first; here they get their edits, spins and places.
    std::vector<Field> fields;
    // AddField appends to m_Fields, so the list must be emptied first. Otherwise each placed field
    // would be in it twice, and the lookup would walk a vector that grows beneath it. After this
    // method m_Fields holds the fields in the order in which they were placed.
    fields.swap(m_Fields);
    // Finds the described field and hands a copy to AddField, which returns the box holding edit
    // and spin. An id that AddFields did not list gives a null pointer, so a new field has to be
    // entered there before it is placed here.
    auto field = [&](int id, int spin = 0) {
        for (Field& f : fields)
            if (f.id == id)
                return AddField(f, spin);
        return static_cast<QWidget*>(nullptr);
    };
    auto label = [this](int id) { return addItem(id, new QLabel); };
    auto check = [this](int id) { return addItem(id, new QCheckBox); };
    auto button = [this](int id) { return addItem(id, new QPushButton); };
    auto* root = new QGridLayout(this);

    auto* wt = addItem(kWtGroup, new QGroupBox);
    auto* wl = new QGridLayout(wt);
    wl->addWidget(label(kWtLabel), 0, 0);
    wl->addWidget(field(m_Ids.colorWT, m_Ids.colorWTSpin), 0, 1);
    root->addWidget(wt, 0, 0);

    auto* filter = addItem(kFilterGroup, new QGroupBox);
    auto* fl = new QGridLayout(filter);
    fl->addWidget(label(kThresholdLabel), 0, 0);
    fl->addWidget(field(m_Ids.threshold, m_Ids.thresholdSpin), 0, 1);
    fl->addWidget(button(m_Ids.calculate), 1, 0);
    fl->addWidget(check(m_Ids.filtered), 1, 1);
    root->addWidget(filter, 1, 0);

    auto* outline = addItem(kOutlineGroup, new QGroupBox);
    auto* ol = new QGridLayout(outline);
    ol->addWidget(label(kMaxLabel), 0, 0);
    ol->addWidget(field(m_Ids.maxLevel, m_Ids.maxLevelSpin), 0, 1);
    ol->addWidget(label(kRegLabel), 1, 0);
    ol->addWidget(field(m_Ids.regLevel, m_Ids.regLevelSpin), 1, 1);
    ol->addWidget(button(m_Ids.outlineOk), 2, 0);
    ol->addWidget(button(m_Ids.outlineCancel), 2, 1);
    root->addWidget(outline, 2, 0);
    // Checkable so that the button can stay pressed while the map is being outlined;
    // EnableControls sets that state.
    item<QPushButton>(m_Ids.outlineOk)->setCheckable(true);

    auto* cw = addItem(kCwGroup, new QGroupBox);
    auto* cl = new QGridLayout(cw);
    cl->addWidget(label(kCwLabel), 0, 0);
    cl->addWidget(field(m_Ids.colorCW, m_Ids.colorCWSpin), 0, 1);
    root->addWidget(cw, 3, 0);
    auto* w = addItem(kWGroup, new QGroupBox);
    auto* wgl = new QGridLayout(w);
    wgl->addWidget(label(kWLabel), 0, 0);
    wgl->addWidget(field(m_Ids.colorW, m_Ids.colorWSpin), 0, 1);
    root->addWidget(w, 4, 0);

    auto* disp = addItem(kDispGroup, new QGroupBox);
    auto* dl = new QGridLayout(disp);
    dl->addWidget(label(kMinLabel), 0, 2);
    dl->addWidget(label(kMaxColLabel), 0, 3);
    dl->addWidget(label(kResLabel), 0, 4);
    // One line per quantity: switch, label, minimum, maximum, step and unit. A 0 means that there
    // is no control in that place: the first line has no switch and the last one no step.
    const int rows[4][6] = {{0, kDLabel, m_Ids.dMin, m_Ids.dMax, m_Ids.dRes, kDUnit},
                            {m_Ids.useL, kLLabel, m_Ids.lMin, m_Ids.lMax, m_Ids.lRes, kLUnit},
                            {m_Ids.useT0, kT0Label, m_Ids.t0Min, m_Ids.t0Max, m_Ids.t0Res, kT0Unit},
                            {m_Ids.useF, kFLabel, m_Ids.fMin, m_Ids.fMax, 0, kFUnit}};
    // Row 0 of the grid holds the headings, so line r goes to grid row r + 1; the start-time line,
    // r = 2, lands in row 3. The array columns are also the grid columns.
    for (int r = 0; r < 4; ++r) {
        if (rows[r][0])
            dl->addWidget(check(rows[r][0]), r + 1, 0);
        dl->addWidget(label(rows[r][1]), r + 1, 1);
        for (int c = 2; c < 5; ++c)
            if (rows[r][c])
                dl->addWidget(field(rows[r][c]), r + 1, c);
        dl->addWidget(label(rows[r][5]), r + 1, 5);
    }
    dl->addWidget(check(m_Ids.useA0), 5, 0, 1, 2);
    dl->addWidget(field(m_Ids.a0), 5, 2);
    dl->addWidget(label(kA0Unit), 5, 3);
    dl->addWidget(check(m_Ids.useS0), 6, 0, 1, 2);
    dl->addWidget(field(m_Ids.s0), 6, 2);
    dl->addWidget(label(kS0Unit), 6, 3);
    dl->addWidget(check(m_Ids.autoRecognize), 7, 0, 1, 4);
    root->addWidget(disp, 0, 1, 3, 1);

    auto* irr = addItem(kIrrGroup, new QGroupBox);
    auto* il = new QGridLayout(irr);
    il->addWidget(label(kL1Label), 0, 0);
    il->addWidget(field(m_Ids.l1), 0, 1);
    il->addWidget(label(kD1Label), 0, 2);
    il->addWidget(field(m_Ids.d1), 0, 3);
    il->addWidget(check(m_Ids.point2), 1, 4);
    il->addWidget(label(kL2Label), 1, 0);
    il->addWidget(field(m_Ids.l2), 1, 1);
    il->addWidget(label(kD2Label), 1, 2);
    il->addWidget(field(m_Ids.d2), 1, 3);
    il->addWidget(label(kIrrT0Label), 2, 0);
    il->addWidget(field(m_Ids.irregularT0), 2, 1);
    il->addWidget(check(m_Ids.t0Used), 2, 4);
    il->addWidget(check(m_Ids.view), 3, 0, 1, 2);
    root->addWidget(irr, 3, 1, 2, 1);

    const bool first = m_nFile == 0;
    // Pairs a control with its text id. Three group titles depend on the file; the other texts are
    // the same on both pages. The switches useL, useT0, useF, point2 and t0Used are not listed and
    // get no text here, as they stand in the rows of labelled fields.
    const std::pair<int, std::uint32_t> texts[] = {
        {kWtGroup, first ? 25304u : 25305u}, {kWtLabel, 25306}, {kFilterGroup, 25307}, {kThresholdLabel, 25308},
        {m_Ids.calculate, 25309}, {m_Ids.filtered, 25310}, {kOutlineGroup, 25311}, {kMaxLabel, 25312},
        {kRegLabel, 25313}, {m_Ids.outlineOk, 25314}, {m_Ids.outlineCancel, 25315},
        {kCwGroup, first ? 25316u : 25317u}, {kCwLabel, 25318}, {kWGroup, first ? 25319u : 25320u},
        {kWLabel, 25321}, {kDispGroup, 25322}, {kMinLabel, 25323}, {kMaxColLabel, 25324}, {kResLabel, 25325},
        {kDLabel, 25330}, {kLLabel, 25331}, {kT0Label, 25332}, {kFLabel, 25333}, {kDUnit, 25326}, {kLUnit, 25326},
        {kT0Unit, 25328}, {kFUnit, 25329}, {m_Ids.useA0, 25334}, {m_Ids.useS0, 25335}, {kA0Unit, 25327},
        {kS0Unit, 25327}, {m_Ids.autoRecognize, 25336}, {kIrrGroup, 25337}, {kL1Label, 25338}, {kD1Label, 25339},
        {kL2Label, 25340}, {kD2Label, 25341}, {kIrrT0Label, 25332}, {m_Ids.view, 25342}};
    for (const auto& [id, textId] : texts) {
        // A group box takes its text as a title, so it is told apart from labels, buttons and
        // check boxes by its type.
        if (auto* group = item<QGroupBox>(id))
            group->setTitle(QString::fromStdString(text(textId)));
        else
            setItemTextId(id, textId);
    }

    connect(item<QPushButton>(m_Ids.calculate), &QPushButton::clicked, this, &CWaveletFilePage::OnCalculation);
    // A click toggles the checkable button by itself, whatever the frame makes of the command.
    // EnableControls therefore runs after the command and sets the button from outlineOn again.
    for (int id : {m_Ids.outlineOk, m_Ids.outlineCancel})
        connect(item<QPushButton>(id), &QPushButton::clicked, this, [this, id] {
            if (m_Ctx.command)
                m_Ctx.command(id);
            EnableControls();
        });
    // The handlers hang on the clicked signal, which Qt does not emit when a program sets the
    // check state. ShowValues can thus set the boxes without starting these handlers.
    ConnectCheck(m_Ids.filtered, [this] { OnFilteredSignal(); });
    for (int id : {m_Ids.useL, m_Ids.useT0, m_Ids.useF})
        ConnectCheck(id, [this] { OnRowSwitch(); });
    ConnectCheck(m_Ids.useA0, [this] { OnA0S0(true); });
    ConnectCheck(m_Ids.useS0, [this] { OnA0S0(false); });
    ConnectCheck(m_Ids.autoRecognize, [this] { OnAutoRecognizing(); });
    for (int id : {m_Ids.point2, m_Ids.t0Used})
        ConnectCheck(id, [this] { OnIrregularSwitch(); });
    ConnectCheck(m_Ids.view, [this] { OnView(); });
}

// Reads the working search settings, not the stored copy, and leaves the enabled state alone.
// Showing a field also clears its modified mark, so text typed but not yet applied is replaced by
// the stored value.
void CWaveletFilePage::ShowValues()
{
    for (const Field& field : m_Fields)
        ShowField(field);
    const CProcMan& pm = *m_Ctx.procMan;
    const int f = m_nFile;
    const LambSearchSettings& s = WorkingSearch();
    checkItem(m_Ids.filtered, pm.m_FilterPage[f].m_bShowFiltered);
    checkItem(m_Ids.useL, s.useL);
    checkItem(m_Ids.useT0, s.useT0);
    checkItem(m_Ids.useF, s.useF);
    checkItem(m_Ids.useA0, s.useA0);
    checkItem(m_Ids.useS0, s.useS0);
    checkItem(m_Ids.autoRecognize, pm.m_bAutoRecognize[f] != 0);
    checkItem(m_Ids.point2, pm.m_bIrregularPoint2[f] != 0);
    checkItem(m_Ids.t0Used, pm.m_bIrregularT0Used[f] != 0);
    checkItem(m_Ids.view, pm.m_bIrregularView[f] != 0);
}

// Works from three conditions: a frame is present, the frame has some map, and that map is a
// wavelet map. The switches of a row need only a map, while the row's fields also need their
// switch to be on, so a switch can be turned on again after it has disabled its fields.
void CWaveletFilePage::EnableControls()
{
    const CProcMan& pm = *m_Ctx.procMan;
    const int f = m_nFile;
    const int state = pm.m_nState[f];
    const int type = pm.m_nMapType[f];
    // A callback that is not set counts as no outlining.
    const bool outline = m_Ctx.outlineOn && m_Ctx.outlineOn(f);
    const bool log = pm.m_bLogSpectrum[f] != 0;
    const bool frame = state == CProcMan::StateFrame;
    const bool wavelet = frame && type == TfSettings::MapWavelet;
    const bool mapped = frame && type != TfSettings::MapNone;
    const LambSearchSettings& s = WorkingSearch();
    auto enable = [this](std::initializer_list<int> ids, bool on) {
        for (int id : ids)
            enableItem(id, on);
    };
    // The two files differ here: with a frame and a Wigner map, the threshold can be edited for
    // file 0 but not for file 1.
    enable({m_Ids.threshold, m_Ids.thresholdSpin}, f == 0 ? frame : wavelet);
    enable({m_Ids.calculate, m_Ids.filtered}, wavelet);
    // The colour factors need only a state other than empty, not a frame, and no logarithmic
    // spectrum. The map type then enables at most one of the three.
    const bool shown = state != CProcMan::StateEmpty && !log;
    enable({m_Ids.colorWT, m_Ids.colorWTSpin}, shown && type == TfSettings::MapWavelet);
    enable({m_Ids.colorCW, m_Ids.colorCWSpin}, shown && type == TfSettings::MapChoiWilliams);
    enable({m_Ids.colorW, m_Ids.colorWSpin}, shown && type == TfSettings::MapWigner);
    // The maximum level is locked while the outlining is on; the fill level and both buttons stay
    // usable.
    enable({m_Ids.maxLevel, m_Ids.maxLevelSpin}, wavelet && !outline);
    enable({m_Ids.regLevel, m_Ids.regLevelSpin, m_Ids.outlineOk, m_Ids.outlineCancel}, wavelet);
    item<QPushButton>(m_Ids.outlineOk)->setChecked(outline);
    enable({m_Ids.dMin, m_Ids.dMax, m_Ids.dRes}, mapped);
    enable({m_Ids.lMin, m_Ids.lMax, m_Ids.lRes}, mapped && s.useL);
    enable({m_Ids.t0Min, m_Ids.t0Max, m_Ids.t0Res}, mapped && s.useT0);
    enable({m_Ids.a0}, mapped && s.useA0);
    enable({m_Ids.s0}, mapped && s.useS0);
    enable({m_Ids.fMin, m_Ids.fMax}, mapped && s.useF);
    enable({m_Ids.useA0, m_Ids.useS0, m_Ids.useL, m_Ids.useT0, m_Ids.useF, m_Ids.autoRecognize}, mapped);
    enable({m_Ids.view, m_Ids.l1, m_Ids.d1, m_Ids.point2, m_Ids.t0Used}, mapped);
    enable({m_Ids.l2, m_Ids.d2}, mapped && pm.m_bIrregularPoint2[f] != 0);
    enable({m_Ids.irregularT0}, mapped && pm.m_bIrregularT0Used[f] != 0);
}

// Shows the frame again whether or not the calculation succeeded.
void CWaveletFilePage::OnCalculation()
{
    if (Starting())
        return;
    // Qt stacks override cursors, so each call needs its restore. Do not put a return between the
    // two, or the wait cursor would stay.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_Ctx.procMan->CalcFilter(m_nFile);
    QApplication::restoreOverrideCursor();
    if (m_Ctx.showFrame)
        m_Ctx.showFrame(m_nFile);
}

// The manager's flag decides, not the box: toggling it gives the new state, and the box is set
// from the result at the end. If the signal was raw and the calculation fails, the flag goes to
// true and back to false, and the box ends up unchecked.
void CWaveletFilePage::OnFilteredSignal()
{
    if (Starting())
        return;
    FilterPage& page = m_Ctx.procMan->m_FilterPage[m_nFile];
    bool shown = page.ToggleShowFiltered();
    // Asked for before "Calculation": the filter is worked out now. When it cannot be, the
    // manager has said why and the raw signal stays.
    if (shown && !page.Calculated()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool calculated = m_Ctx.procMan->CalcFilter(m_nFile);
        QApplication::restoreOverrideCursor();
        if (!calculated)
            shown = page.ToggleShowFiltered();
    }
    checkItem(m_Ids.filtered, shown);
    if (m_Ctx.showFrame)
        m_Ctx.showFrame(m_nFile);
}

// Serves three switches at once: the boxes are read together and written together, so it need not
// know which one was clicked. The sheet's updateControls is called without a null check and must
// be set by then.
void CWaveletFilePage::OnRowSwitch()
{
    if (Starting())
        return;
    const bool l = isItemChecked(m_Ids.useL), t0 = isItemChecked(m_Ids.useT0), fr = isItemChecked(m_Ids.useF);
    Search([&](LambSearchSettings& s) {
        s.useL = l;
        s.useT0 = t0;
        s.useF = fr;
    });
    m_Ctx.updateControls();
}

void CWaveletFilePage::OnA0S0(bool a0)
{
    if (Starting())
        return;
    // The new state is the opposite of the working one and is worked out once, before Search.
    // Negating inside the callback would flip each copy by itself, and two copies that differed
    // would go on differing.
    const bool on = !(a0 ? WorkingSearch().useA0 : WorkingSearch().useS0);
    Search([&](LambSearchSettings& s) { (a0 ? s.useA0 : s.useS0) = on; });
    checkItem(a0 ? m_Ids.useA0 : m_Ids.useS0, on);
    m_Ctx.updateControls();
}

// Passes the wish on to the sheet and writes no flag itself, because this mode excludes other
// overlays of the file, which the page cannot switch.
void CWaveletFilePage::OnAutoRecognizing()
{
    if (Starting())
        return;
    m_Ctx.autoRecognize(m_nFile, isItemChecked(m_Ids.autoRecognize));
}

// Writes both flags to the manager only, as 1 or 0. The refresh has to follow, since
// EnableControls reads them to open or close the second point and the start time.
void CWaveletFilePage::OnIrregularSwitch()
{
    if (Starting())
        return;
    m_Ctx.procMan->m_bIrregularPoint2[m_nFile] = isItemChecked(m_Ids.point2) ? 1 : 0;
    m_Ctx.procMan->m_bIrregularT0Used[m_nFile] = isItemChecked(m_Ids.t0Used) ? 1 : 0;
    m_Ctx.updateControls();
}

// As with automatic recognition, the sheet makes the change, so that excluding modes are settled
// in one place.
void CWaveletFilePage::OnView()
{
    if (Starting())
        return;
    m_Ctx.irregularView(m_nFile, isItemChecked(m_Ids.view));
}
