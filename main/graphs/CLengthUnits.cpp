/*
 * Converts lengths between stored millimetres and a display unit. The unit kind, 0 to 3, indexes
 * the factors, the formats and the string table alike, so these must keep the same order.
 * Refresh() reads the kind from the source and caches factor and text; a changed setting takes
 * effect only after another Refresh(). Registered controls and values are kept as raw pointers and
 * must stay valid while the convert and relabel methods run.
 */
#include "main/graphs/CLengthUnits.h"

#include "common/ReadDecimal.h"
#include "kernel/core/CKernel.h"
#include "kernel/hardware/COrvaneHard.h"
#include "platform/Format.h"
#include "platform/StringTable.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <cmath>
#include <limits>

namespace {

constexpr int kUnitCount = 4;
constexpr int kFactors[kUnitCount] = {1, 10, 100, 1000};
constexpr const char* kFormats[kUnitCount] = {"%.0f", "%.1f", "%.2f", "%.3f"};

bool validKind(int kind)
{
    return kind >= 0 && kind < kUnitCount;
}

// Truncated toward zero into the integer type; out-of-range values saturate and NaN gives 0,
// so a wild entry never wraps into a plausible length.
template <typename T>
T truncateTo(double value)
{
    if (std::isnan(value))
        return 0;
    const double t = std::trunc(value);
    // The limits are tested before the cast because casting an out-of-range double to an integer
    // is undefined. For the unsigned type -5 gives 0 and 5e9 gives 4294967295.
    if (t <= static_cast<double>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (t >= static_cast<double>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(t);
}

} // namespace

CLengthUnits::CLengthUnits(const plat::StringTable& strings, UnitSource unitKind)
    : m_strings(strings), m_source(std::move(unitKind))
{
    Refresh();
}

// The lambda keeps a reference to the kernel and asks it anew on each Refresh(), so the kernel
// must outlive this object.
CLengthUnits::CLengthUnits(const plat::StringTable& strings, const CKernel& kernel)
    : CLengthUnits(strings, [&kernel] {
          const COrvaneHard* hard = kernel.GetHardPtr();
          return hard ? static_cast<int>(hard->GetLengthUnit()) : 0;
      })
{
}

void CLengthUnits::Refresh()
{
    m_kind = m_source ? m_source() : 0;
    LoadUnitText();
    m_factor = validKind(m_kind) ? kFactors[m_kind] : 1;
}

// An unknown kind leaves the former text in place, while Refresh() sets the factor to 1 for it.
void CLengthUnits::LoadUnitText()
{
    if (validKind(m_kind))
        m_unitText = m_strings.get(kFirstUnitString + static_cast<std::uint32_t>(m_kind));
}

std::string CLengthUnits::FormatValue(double value) const
{
    if (!validKind(m_kind))
        return {};
    return plat::format(kFormats[m_kind], value);
}

// Going through the formatted text rounds the result to the unit's decimals. With centimetres,
// 12.34 mm becomes 1.234, is written as "1.2" and comes back as 1.2.
double CLengthUnits::Convert(double value, bool toMillimetres) const
{
    const double converted = toMillimetres ? value * m_factor : value / m_factor;
    return ReadDecimal(FormatValue(converted));
}

std::string CLengthUnits::FormatConverted(double value, bool toMillimetres) const
{
    return FormatValue(Convert(value, toMillimetres));
}

void CLengthUnits::ReplaceUnitText(std::string& text, const std::string& unitText) const
{
    for (int kind = 0; kind < kUnitCount; ++kind) {
        const std::string& placeholder = m_strings.get(kFirstUnitString + static_cast<std::uint32_t>(kind));
        if (placeholder.empty())
            continue;
        // The search resumes behind the inserted text; otherwise a unit text that contains the
        // placeholder, such as "[mm]" for "[mm]", would be found again without end.
        for (auto at = text.find(placeholder); at != std::string::npos;
             at = text.find(placeholder, at + unitText.size()))
            text.replace(at, placeholder.size(), unitText);
    }
}

std::string CLengthUnits::ApplyUnits(const std::string& text) const
{
    std::string result = text;
    ReplaceUnitText(result, m_unitText);
    return result;
}

void CLengthUnits::AddEdit(QLineEdit* edit, std::int32_t* millimetres)
{
    m_edits.push_back(edit);
    m_values.push_back(millimetres);
}

void CLengthUnits::AddEdit(QLineEdit* edit, std::uint32_t* millimetres)
{
    m_edits.push_back(edit);
    m_values.push_back(millimetres);
}

void CLengthUnits::AddStatic(QLabel* label)
{
    m_statics.push_back(label);
}

void CLengthUnits::AddCombo(QComboBox* combo)
{
    m_combos.push_back(combo);
}

template <typename T>
void CLengthUnits::ConvertEditsAs(bool save)
{
    for (std::size_t i = 0; i < m_edits.size(); ++i) {
        // The registered pointers have lost their type, so the caller's choice of ConvertEdits()
        // or ConvertEdits2() decides how every registered value is read, whichever AddEdit() took
        // it.
        T& millimetres = *static_cast<T*>(m_values[i]);
        if (save) {
            const double number = ReadDecimal(m_edits[i]->text().toStdString());
            millimetres = truncateTo<T>(m_factor * number);
        } else {
            m_edits[i]->setText(QString::fromStdString(FormatValue(static_cast<double>(millimetres) / m_factor)));
        }
    }
}

void CLengthUnits::ConvertEdits(bool save)
{
    ConvertEditsAs<std::int32_t>(save);
}

void CLengthUnits::ConvertEdits2(bool save)
{
    ConvertEditsAs<std::uint32_t>(save);
}

void CLengthUnits::RelabelStatics()
{
    // All four unit texts count as placeholders, so a label already changed from "[mm]" to "[cm]"
    // can be relabelled again after the next unit change.
    for (QLabel* label : m_statics)
        label->setText(QString::fromStdString(ApplyUnits(label->text().toStdString())));
}

void CLengthUnits::RelabelCombos()
{
    for (QComboBox* combo : m_combos) {
        for (int i = 0; i < combo->count(); ++i) {
            // The data is taken first because removing the item discards it.
            const QVariant data = combo->itemData(i);
            const QString text = QString::fromStdString(ApplyUnits(combo->itemText(i).toStdString()));
            combo->removeItem(i);
            combo->insertItem(i, text, data);
        }
    }
}
