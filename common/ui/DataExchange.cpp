/*
 * Runs each field of a dialog's doDataExchange pass in the direction set by saving_: it either
 * writes the member into the control, or reads the control's text or state back into the member.
 * Numbers go through parseWhole and an optional range test, and the member is assigned only once
 * both pass. A refused field calls fail, whose exception DialogBase::updateData catches and
 * reports, so later fields stay unread while members of earlier fields already hold their new
 * values.
 */
#include "common/ui/DataExchange.h"

#include "common/ui/DialogBase.h"
#include "platform/Format.h"

#include <QAbstractButton>
#include <QComboBox>

#include <charconv>
#include <cstdlib>
#include <limits>
#include <optional>

namespace {

std::string_view trimmed(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// A field must hold one number and nothing else but blanks around it.
template <typename T>
std::optional<T> parseWhole(std::string_view text)
{
    text = trimmed(text);
    // from_chars accepts a minus sign but no plus, so a leading one is dropped here.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use: "12abc" yields 12 with end short of
    // the text, and is refused. A number too large for T sets error.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string replaceArgs(std::string message, const std::string& arg1, const std::string& arg2)
{
    for (const auto& [key, value] : {std::pair{std::string("%1"), arg1}, {"%2", arg2}}) {
        // The search resumes after the inserted value, so a value that itself contains the key
        // cannot loop for ever.
        for (auto at = message.find(key); at != std::string::npos;
             at = message.find(key, at + value.size()))
            message.replace(at, key.size(), value);
    }
    return message;
}

std::string numberText(double value, int digits = 15)
{
    return plat::format("%.*g", digits, value);
}

} // namespace

void DataExchange::fail(int id, std::uint32_t messageId, const std::string& arg1,
                        const std::string& arg2)
{
    throw Failure{id, replaceArgs(dialog_.text(messageId), arg1, arg2)};
}

QWidget& DataExchange::field(int id) const
{
    QWidget* w = dialog_.item(id);
    // A missing control is a programming error: logic_error is not a Failure, so updateData does
    // not catch it.
    if (!w)
        throw std::logic_error("dialog has no control " + std::to_string(id));
    return *w;
}

std::string DataExchange::fieldText(int id) const
{
    field(id);
    return dialog_.itemText(id);
}

void DataExchange::setFieldText(int id, const std::string& text)
{
    field(id);
    dialog_.setItemText(id, text);
}

template <typename T>
void DataExchange::whole(int id, T& value, T min, T max, std::uint32_t notNumberMessage)
{
    if (!saving_) {
        setFieldText(id, std::to_string(value));
        return;
    }
    const auto read = parseWhole<T>(fieldText(id));
    if (!read)
        fail(id, notNumberMessage);
    // The default bounds, 1 and 0, have min above max and so switch the range test off.
    if (min <= max && (*read < min || *read > max))
        fail(id, ddx::kEnterIntegerBetween, std::to_string(min), std::to_string(max));
    value = *read;
}

void DataExchange::integer(int id, std::int32_t& value, std::int32_t min, std::int32_t max)
{
    whole(id, value, min, max, ddx::kEnterInteger);
}

void DataExchange::unsignedInt(int id, std::uint32_t& value, std::uint32_t min, std::uint32_t max)
{
    // from_chars takes no minus sign for an unsigned type, so "-1" gets this message, while 0
    // passes unless a range excludes it.
    whole(id, value, min, max, ddx::kEnterPositiveInteger);
}

void DataExchange::number(int id, double& value, double min, double max)
{
    if (!saving_) {
        setFieldText(id, numberText(value));
        return;
    }
    const auto read = parseWhole<double>(fieldText(id));
    if (!read)
        fail(id, ddx::kEnterNumber);
    if (min <= max && (*read < min || *read > max))
        fail(id, ddx::kEnterNumberBetween, numberText(min), numberText(max));
    value = *read;
}

void DataExchange::number(int id, float& value, float min, float max)
{
    // With 15 digits the float 0.1 would show as 0.100000001490116; six give 0.1.
    constexpr int kFloatDigits = 6;
    if (!saving_) {
        setFieldText(id, numberText(value, kFloatDigits));
        return;
    }
    const auto read = parseWhole<float>(fieldText(id));
    if (!read)
        fail(id, ddx::kEnterNumber);
    if (min <= max && (*read < min || *read > max))
        fail(id, ddx::kEnterNumberBetween, numberText(min, kFloatDigits), numberText(max, kFloatDigits));
    value = *read;
}

void DataExchange::comboIndex(int id, int& index)
{
    auto* combo = qobject_cast<QComboBox*>(&field(id));
    if (!combo)
        return;
    if (saving_)
        index = combo->currentIndex();
    else
        combo->setCurrentIndex(index);
}

void DataExchange::text(int id, std::string& value, int maxChars)
{
    if (!saving_) {
        setFieldText(id, value);
        return;
    }
    const std::string read = fieldText(id);
    // Counts UTF-16 units rather than UTF-8 bytes, so a precomposed "é" counts as one.
    if (maxChars > 0 && QString::fromStdString(read).size() > maxChars)
        fail(id, ddx::kEnterNoMoreChars, std::to_string(maxChars));
    value = read;
}

void DataExchange::check(int id, int& value)
{
    auto* button = qobject_cast<QAbstractButton*>(&field(id));
    if (!button)
        return;
    if (saving_)
        value = button->isChecked() ? 1 : 0;
    else
        button->setChecked(value != 0);
}

void DataExchange::radio(int firstId, int count, int& index)
{
    for (int i = 0; i < count; ++i) {
        // A gap in the identifiers is skipped but keeps its index: with firstId 10 and no control
        // 11, button 12 is index 2.
        auto* button = dialog_.item<QAbstractButton>(firstId + i);
        if (!button)
            continue;
        if (!saving_) {
            button->setChecked(i == index);
        } else if (button->isChecked()) {
            index = i;
            return;
        }
    }
    if (saving_)
        index = -1;
}
