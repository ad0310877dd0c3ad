#pragma once

#include "main/graphs/AxisState.h"
#include "main/graphs/IAxisSetupTarget.h"
#include "main/view3d/model/AxisReading.h"

#include <cstdint>
#include <vector>

struct GraphEnvironment;
class I3DAxisOwner;

// One axis (X, Y or Z) of a 3-D window: the same state record as a 2-D axis window, with the
// scaling of the values it labels, whether they are lengths, and a list of earlier states to
// take back. It has no window; the view reads it to place values and draw its scale.
class C3DAxis final : public IAxisSetupTarget {
public:
    static constexpr std::uint32_t kUnknownLabel = 20031;
    static constexpr std::uint32_t kDefaultColour = 0x808080;

    C3DAxis(int axisIndex, GraphEnvironment& env);

    void SetGraph(I3DAxisOwner* graph) { m_graph = graph; }
    int Index() const { return m_axisIndex; }

    // The state; with addUndo the current state is also kept for a later take-back.
    void GetState(AxisState* out, bool addUndo);
    // Applies a state, or with none takes back the newest kept one. False when the state is
    // refused (the message is shown), or when there is nothing to take back. While the axis
    // is inactive (word 5 is 0) a valid state changes nothing but is not refused.
    int SetState(const AxisState* state, bool fromDialog = false) override;
    std::size_t UndoCount() const { return m_undo.size(); }

    void SetAutoRange(bool on);
    void SetWord10(bool on) { m_state.divisionsFixed = on ? 1 : 0; }
    void SetValueKind(int kind) { m_valueKind = kind; }
    void AllowLogScale(bool allow) { m_logAllowed = allow; }
    void SetMinimum(std::int32_t value);
    void SetMaximum(std::int32_t value);
    std::int32_t SetScrollSize(double value);
    // The application's two axis colours.
    void UpdateColours();
    // The scale commands: shows or hides this axis's scale.
    void ToggleScale();
    // The axis set-up dialog for this axis; the dialog applies an accepted state.
    void RunSetupDlg();

    void SetLabelFactor(double factor) { m_valueScale = factor; }
    void SetScrollFactor(double factor) { m_scrollScale = factor; }
    void SetDecimals(int decimals) { m_decimals = decimals; }
    void SetLengthAxis(bool on) { m_lengthAxis = on; }
    LogCoefficients Log() const { return m_log; }
    AxisReading Reading() const;

    // IAxisSetupTarget
    const AxisState& State() const override { return m_state; }
    bool IsX() const override { return m_axisIndex == 0; }
    bool IsTimeAxis() const override { return false; }
    bool FollowsTimeAxis() const override { return false; }
    int ValueKind() const override { return m_valueKind; }
    bool LogAllowed() const override { return m_logAllowed; }
    int Decimals() const override { return m_decimals; }
    bool ShowsLengths() const override { return m_lengthAxis; }
    double ValueFactor() const override { return m_valueScale; }
    double TimeFactor() const override { return m_scrollScale; }
    void SetValueFactor(double) override {}
    int GetScrollPos(std::int32_t*) const override { return -1; }
    void AfterSetupApplied() override;

private:
    void UpdateLog();
    void Repaint();

    AxisState m_state;
    GraphEnvironment& m_env;
    I3DAxisOwner* m_graph = nullptr;
    double m_valueScale = 1.0;
    double m_scrollScale = 1.0;
    int m_decimals = 0;
    LogCoefficients m_log;
    bool m_lengthAxis = false;
    int m_axisIndex;
    int m_valueKind = 0;
    bool m_logAllowed = false;
    std::vector<AxisState> m_undo;
};
