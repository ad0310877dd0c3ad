/*
 * Keeps (key, text) records in a vector and copies them into the visible list when FillList()
 * runs. Lookups by position or key read the records, whereas GetSelectedKey() reads the visible
 * list, so records added or removed after a fill change the selection's answer only after the next
 * FillList().
 */
#include "main/graphs/CKeyComboBox.h"

#include "common/CfgText.h"

CKeyComboBox::CKeyComboBox(QWidget* parent) : QComboBox(parent)
{
}

void CKeyComboBox::AddItem(const std::string& text, int key)
{
    m_items.push_back({key, text});
}

void CKeyComboBox::RemoveAll()
{
    m_items.clear();
}

void CKeyComboBox::FillList()
{
    clear();
    for (const Item& item : m_items)
        addItem(QString::fromStdString(item.text), item.key);
}

int CKeyComboBox::GetSelectedKey(void* textField)
{
    const int index = currentIndex();
    if (index < 0)
        return -1;
    bool isNumber = false;
    // toInt() gives 0 when an item holds no number, and 0 is a valid key, hence the separate flag.
    const int key = itemData(index).toInt(&isNumber);
    if (!isNumber || key == -1 || key == kNoValueKey)
        return -1;
    if (textField) {
        const std::u16string text = itemText(index).left(kTextFieldSize - 1).toStdU16String();
        WriteCfgText(text.c_str(), textField, kTextFieldSize);
    }
    return key;
}

int CKeyComboBox::GetKeyAt(int index) const
{
    if (index < 0 || index >= GetCount())
        return -1;
    return m_items[static_cast<std::size_t>(index)].key;
}

// Linear search in the order of adding: with duplicate keys the first record wins.
int CKeyComboBox::FindKey(int key) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (m_items[static_cast<std::size_t>(i)].key == key)
            return i;
    return -1;
}

std::string CKeyComboBox::GetTextAt(int index) const
{
    if (index < 0 || index >= GetCount())
        return {};
    return m_items[static_cast<std::size_t>(index)].text;
}

// Keys are looked up among the records whatever their value: parameter keys run far beyond
// the number of records in a list (1001 and up for the parametric inputs).
std::string CKeyComboBox::GetTextOfKey(int key) const
{
    if (key < 0)
        return {};
    const int index = FindKey(key);
    return index < 0 ? std::string() : GetTextAt(index);
}
