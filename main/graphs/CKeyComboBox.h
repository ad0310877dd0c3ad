#pragma once

#include <QComboBox>

#include <string>
#include <vector>

// A combo box whose items carry integer keys: a dialog adds (key, text) records, shows them
// with FillList() and later asks for the key of the selection, whatever order the texts have.
// The record array works without the list being shown. Key 1000 stands for no value.
class CKeyComboBox : public QComboBox {
    Q_OBJECT
public:
    static constexpr int kNoValueKey = 1000;
    static constexpr int kTextFieldSize = 100;

    explicit CKeyComboBox(QWidget* parent = nullptr);

    void AddItem(const std::string& text, int key);
    void AddItem(int key, const std::string& text) { AddItem(text, key); }
    void RemoveAll();
    void FillList();
    int GetCount() const { return static_cast<int>(m_items.size()); }

    // The selected item's key, its text (at most 99 characters) written into the 100-byte
    // stored text field; -1 (and the field untouched) when nothing or "no value" is selected.
    int GetSelectedKey(void* textField);
    int GetKeyAt(int index) const;
    int FindKey(int key) const;
    std::string GetTextAt(int index) const;
    std::string GetTextOfKey(int key) const;

private:
    struct Item {
        int key;
        std::string text;
    };
    std::vector<Item> m_items;
};
