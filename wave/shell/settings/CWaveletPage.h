#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/ui/DialogBase.h"
#include "wave/shell/settings/WaveletSheetContext.h"

// A page of the spectrogram settings sheet. Its numeric fields act when they lose the focus
// or their spin is stepped: the text is read, the field's rule applied and stored, and the
// stored value shown again. A text that is no number gets the standard message and the
// stored value back.
class CWaveletPage : public DialogBase {
    Q_OBJECT
public:
    CWaveletPage(const WaveletSheetContext& sheet, const plat::StringTable& strings, plat::IUserPrompt* prompt);

    // Shows every stored value and switch again.
    virtual void ShowValues() = 0;
    // Reads the field's text (as the operator left it) and applies it.
    void FieldEdited(int id);
    // One press of the field's spin arrow (steps up or down).
    void FieldSpun(int id, int steps);

protected:
    enum class Kind { Int, Unsigned, Real };
    struct Field {
        int id = 0;
        Kind kind = Kind::Int;
        double step = 1.0;                    // a spin step
        std::function<double()> get;          // the stored value
        std::function<void(double)> apply;    // the rule and the store
        bool guarded = false;                 // does nothing while the program starts
    };

    // Adds a field's edit (and spin when spinId is not 0) to a grid row.
    QWidget* AddField(Field field, int spinId = 0);
    void ShowField(const Field& field);
    const Field* FindField(int id) const;
    bool Starting() const;
    void ConnectCheck(int id, std::function<void()> handler);

    const WaveletSheetContext& m_Ctx;
    std::vector<Field> m_Fields;
    std::vector<std::pair<int, int>> m_Spins;   // spin id, field id
};
