/*
 * Holds the state of one axis of a 3-D view. A new state, or the newest kept one, goes through
 * SetState, which checks it, works out the logarithm's coefficients, stores both and hands the
 * range to the view. The view comes from SetGraph; until then changes are stored but nothing is
 * repainted. Reading gives the drawing code a copy of what it needs. SetMinimum and SetMaximum
 * bypass the check and the list of kept states.
 */
#include "main/view3d/C3DAxis.h"

#include "common/ui/DialogRunner.h"
#include "main/graphs/CAxisSetupDlg.h"
#include "main/graphs/GraphEnvironment.h"
#include "main/graphs/IGraphViewKernel.h"
#include "main/view3d/I3DAxisOwner.h"
#include "platform/StringTable.h"

#include "common/RoundToInt.h"

C3DAxis::C3DAxis(int axisIndex, GraphEnvironment& env) : m_env(env), m_axisIndex(axisIndex)
{
    m_state.background = env.viewKernel.AxisBackColor();
    m_state.textColor = kDefaultColour;
    m_state.divisions = 6;
    m_state.SetName(env.strings.get(kUnknownLabel));
}

void C3DAxis::GetState(AxisState* out, bool addUndo)
{
    if (out)
        *out = m_state;
    if (addUndo)
        m_undo.push_back(m_state);
}

int C3DAxis::SetState(const AxisState* state, bool)
{
    AxisState next;
    if (!state) {
        if (m_undo.empty())
            return 0;
        next = m_undo.back();
        m_undo.pop_back();
    } else {
        next = *state;
    }
    // An equal state counts as applied, without a check, a range update or a repaint.
    if (next == m_state)
        return 1;
    if (CheckAxisState(next, m_env.prompt, m_env.strings) == 0)
        return 0;
    // The coefficients are worked out before m_state changes; a linear axis keeps the old ones.
    LogCoefficients log = m_log;
    if (next.log != 0)
        log = ComputeLogCoefficients(next);
    if (m_state.side != 0) {
        m_state = next;
        m_log = log;
        if (m_graph)
            m_graph->SetAxisRange(m_axisIndex, m_state.autoRange != 0, m_state.minimum, m_state.maximum);
    }
    Repaint();
    return 1;
}

// Kept states carry an autoRange of their own, which a take-back would put over the new one, so
// the list is emptied.
void C3DAxis::SetAutoRange(bool on)
{
    m_state.autoRange = on ? 1 : 0;
    m_undo.clear();
}

void C3DAxis::UpdateLog()
{
    if (m_state.log != 0)
        m_log = ComputeLogCoefficients(m_state);
}

void C3DAxis::SetMinimum(std::int32_t value)
{
    m_state.minimum = value;
    UpdateLog();
}

void C3DAxis::SetMaximum(std::int32_t value)
{
    m_state.maximum = value;
    UpdateLog();
}

std::int32_t C3DAxis::SetScrollSize(double value)
{
    // A scroll factor of 0 would divide by zero, so the value is then taken as it is. With a
    // factor of 0.5 a value of 100 is stored as 200.
    m_state.scrollSize = RoundToInt(m_scrollScale != 0 ? value / m_scrollScale : value);
    return m_state.scrollSize;
}

void C3DAxis::UpdateColours()
{
    m_state.background = m_env.viewKernel.AxisBackColor();
    m_state.textColor = m_env.viewKernel.AxisTextColor();
    Repaint();
}

void C3DAxis::ToggleScale()
{
    m_state.shown = m_state.shown != 0 ? 0 : 1;
    Repaint();
}

void C3DAxis::RunSetupDlg()
{
    CAxisSetupDlg dialog(*this, true, m_env, m_graph ? m_graph->DialogParent() : nullptr);
    DialogRunner::run(dialog);
    Repaint();
}

void C3DAxis::AfterSetupApplied()
{
    Repaint();
}

void C3DAxis::Repaint()
{
    if (m_graph)
        m_graph->RepaintView();
}

AxisReading C3DAxis::Reading() const
{
    AxisReading r;
    r.minimum = m_state.minimum;
    r.maximum = m_state.maximum;
    r.divisions = m_state.divisions;
    r.autoRange = m_state.autoRange != 0;
    r.scaleShown = m_state.shown != 0;
    r.log = m_state.log != 0;
    r.logA = m_log.a;
    r.logB = m_log.b;
    r.labelFactor = m_valueScale;
    r.decimals = m_decimals;
    r.normalised = m_state.normalise != 0;
    r.lengths = m_lengthAxis;
    r.colour = m_state.textColor;
    return r;
}
