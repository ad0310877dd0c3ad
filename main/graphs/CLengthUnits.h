#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat {
class StringTable;
}
class CKernel;
class QComboBox;
class QLabel;
class QLineEdit;

// The length unit chosen in the kernel's general settings (millimetre, centimetre, decimetre,
// metre) for every dialog and window that shows lengths. Lengths are kept in millimetres; this
// object converts them to and from the unit with the unit's decimals, fills and reads the
// registered edits, and replaces unit placeholders such as "[mm]" in control texts.
class CLengthUnits {
public:
    // The unit kind as the settings hold it now (0 mm, 1 cm, 2 dm, 3 m).
    using UnitSource = std::function<int()>;

    CLengthUnits(const plat::StringTable& strings, UnitSource unitKind);
    // The unit of the kernel's hardware settings (millimetres without them).
    CLengthUnits(const plat::StringTable& strings, const CKernel& kernel);

    void Refresh();
    void LoadUnitText();

    int UnitKind() const { return m_kind; }
    int Factor() const { return m_factor; }
    std::string FormatValue(double value) const;
    double Convert(double value, bool toMillimetres) const;
    std::string FormatConverted(double value, bool toMillimetres) const;
    std::string GetUnitText() const { return m_unitText; }
    std::string ApplyUnits(const std::string& text) const;
    void ReplaceUnitText(std::string& text, const std::string& unitText) const;

    // Registration by the embedding dialog; the controls and values stay the dialog's.
    void AddEdit(QLineEdit* edit, std::int32_t* millimetres);
    void AddEdit(QLineEdit* edit, std::uint32_t* millimetres);
    void AddStatic(QLabel* label);
    void AddCombo(QComboBox* combo);

    // The data exchange of the registered edits: signed or unsigned millimetre values.
    void ConvertEdits(bool save);
    void ConvertEdits2(bool save);
    void RelabelStatics();
    void RelabelCombos();

    static constexpr std::uint32_t kFirstUnitString = 20428;

private:
    template <typename T>
    void ConvertEditsAs(bool save);

    const plat::StringTable& m_strings;
    UnitSource m_source;
    int m_kind = 0;
    int m_factor = 1;
    std::string m_unitText;
    std::vector<QLineEdit*> m_edits;
    std::vector<void*> m_values;
    std::vector<QLabel*> m_statics;
    std::vector<QComboBox*> m_combos;
};
