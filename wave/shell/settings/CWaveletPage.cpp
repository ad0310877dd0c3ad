/*
 * Gives the settings pages their numeric fields: an edit with an optional spin, tied by id to a
 * rule that reads and stores the value. Typed text is parsed, applied and shown again from the
 * store, so the operator sees what the rule made of it. A spin step first applies pending text and
 * then takes the same way through apply and ShowField.
 */
#include "wave/shell/settings/CWaveletPage.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>

#include <charconv>
#include <cmath>

#include "common/ui/DataExchange.h"
#include "platform/Format.h"
#include "platform/UserPrompt.h"
#include "wave/shell/base/AcceleratingSpin.h"

namespace {

// The whole text as one number of the kind, blanks around it allowed.
std::optional<double> Parse(const std::string& text, bool real)
{
    // Text of blanks only gives no number. Once a first character is found, a last one exists too,
    // so the pointers below are valid.
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    if (first == std::string::npos)
        return std::nullopt;
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    // std::from_chars does not accept a leading plus sign, so it is skipped here.
    if (*begin == '+')
        ++begin;
    if (real) {
        double v = 0;
        const auto [p, e] = std::from_chars(begin, end, v);
        // The parse must reach the end, which rejects "12abc". The finite test is needed because
        // from_chars also reads "inf" and "nan".
        return e == std::errc{} && p == end && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
    }
    long long v = 0;
    const auto [p, e] = std::from_chars(begin, end, v);
    return e == std::errc{} && p == end ? std::optional<double>(static_cast<double>(v)) : std::nullopt;
}

} // namespace

CWaveletPage::CWaveletPage(const WaveletSheetContext& sheet, const plat::StringTable& strings,
                           plat::IUserPrompt* prompt)
    : DialogBase(strings, prompt, nullptr), m_Ctx(sheet)
{
    // Makes the dialog an embedded widget instead of a window of its own.
    setWindowFlags(Qt::Widget);
}

bool CWaveletPage::Starting() const
{
    return m_Ctx.starting && m_Ctx.starting();
}

QWidget* CWaveletPage::AddField(Field field, int spinId)
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    auto* edit = addItem(field.id, new QLineEdit);
    edit->setFixedWidth(60);
    row->addWidget(edit);
    // The handlers keep the id, not the field: the field is moved into m_Fields below, and that
    // vector may move its elements as it grows.
    const int id = field.id;
    connect(edit, &QLineEdit::editingFinished, this, [this, id] { FieldEdited(id); });
    if (spinId != 0) {
        auto* spin = addItem(spinId, new AcceleratingSpin);
        spin->setFixedWidth(18);
        spin->onStep = [this, id](int steps) { FieldSpun(id, steps); };
        row->addWidget(spin);
        m_Spins.emplace_back(spinId, id);
    }
    m_Fields.push_back(std::move(field));
    return box;
}

// The pointer holds only until m_Fields changes.
const CWaveletPage::Field* CWaveletPage::FindField(int id) const
{
    for (const Field& f : m_Fields)
        if (f.id == id)
            return &f;
    return nullptr;
}

void CWaveletPage::ShowField(const Field& field)
{
    const double v = field.get();
    setItemText(field.id, field.kind == Kind::Real ? plat::format("%g", v)
                                                   : plat::format("%lld", static_cast<long long>(v)));
    if (auto* e = item<QLineEdit>(field.id))
        e->setModified(false);
}

void CWaveletPage::FieldEdited(int id)
{
    const Field* field = FindField(id);
    auto* edit = item<QLineEdit>(id);
    // An untouched edit is not applied. Its text may be rounded by %g, so 1.2345678 shows as
    // 1.23457, and merely leaving the field would otherwise store the rounded number.
    if (!field || !edit || !edit->isModified())
        return;
    const std::optional<double> v = Parse(itemText(id), field->kind == Kind::Real);
    if (!v || (field->kind == Kind::Unsigned && *v < 0)) {
        const std::uint32_t message = field->kind == Kind::Real       ? ddx::kEnterNumber
                                      : field->kind == Kind::Unsigned ? ddx::kEnterPositiveInteger
                                                                      : ddx::kEnterInteger;
        prompt().messageBox(text(message), {}, plat::MB_OK | plat::MB_ICONWARNING);
        ShowField(*field);
        return;
    }
    // During the start a guarded field skips its rule, and the line below puts the stored value
    // back.
    if (!(field->guarded && Starting()))
        field->apply(*v);
    ShowField(*field);
}

void CWaveletPage::FieldSpun(int id, int steps)
{
    const Field* field = FindField(id);
    if (!field || (field->guarded && Starting()))
        return;
    // Pending text counts first: with 5 typed over a stored 2, one step up gives 6.
    if (auto* edit = item<QLineEdit>(id); edit && edit->isModified())
        FieldEdited(id);
    double v = field->get() + steps * field->step;
    // Steps of a hundredth stay on hundredths.
    if (field->step < 1)
        v = std::round(v / field->step) * field->step;
    // Limits are left to the rule: a level of 100 stepped up arrives as 101 and is stored as 100.
    field->apply(v);
    ShowField(*field);
}

void CWaveletPage::ConnectCheck(int id, std::function<void()> handler)
{
    connect(item<QCheckBox>(id), &QCheckBox::clicked, this, [handler = std::move(handler)] { handler(); });
}
