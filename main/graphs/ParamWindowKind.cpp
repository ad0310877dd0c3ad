/*
 * Holds the fixed table of parameter window kinds and looks rows up in it. Small constexpr
 * builders each start from a simpler one, Row at the bottom, and set only what differs, so a field
 * not named in a builder keeps the default from ParamWindowKind. Both public functions hand out
 * pointers into the table, which lives as long as the program.
 */
#include "main/graphs/ParamWindowKind.h"

#include <array>

namespace {

using S = ParamWindowKind::Source;
using C = ParamWindowKind::Conversion;
using A = ParamWindowKind::Accumulation;
using L = ParamWindowKind::Lines;

// What every row names: the class, where its values come from, how they are converted and
// the labels of its memory reports (no start label for the windows that have none).
constexpr ParamWindowKind Row(const char* name, S source, C conversion, const char* ctor, const char* query = "")
{
    // Starts from the struct's defaults: argument 0, one line per channel, no accumulation, graph
    // kind 1.
    ParamWindowKind k;
    k.className = name;
    k.source = source;
    k.conversion = conversion;
    k.ctorLabel = ctor;
    k.queryLabel = query;
    return k;
}

// Time lines of every channel in tenths: the common case of the table.
constexpr ParamWindowKind Tenths(const char* name, S source, C conversion, bool logY, const char* ctor,
                                 const char* query)
{
    ParamWindowKind k = Row(name, source, conversion, ctor, query);
    k.tenths = true;
    k.logY = logY;
    return k;
}

// One line summed over the channels, built on Tenths. Accumulation and lines are set together,
// because a total has a single line to draw.
constexpr ParamWindowKind Total(const char* name, S source, C conversion, bool logY, const char* ctor,
                                const char* query)
{
    ParamWindowKind k = Tenths(name, source, conversion, logY, ctor, query);
    k.accumulation = A::Total;
    k.lines = L::One;
    k.subKind = 1;
    return k;
}

// Windows showing raw counts: a logarithmic Y is allowed, and tenths stays false because the
// values are whole numbers. The argument tells apart rows that share a class name, as the two
// CTigSumWnd rows do.
constexpr ParamWindowKind Counting(const char* name, int argument, S source, A accumulation, const char* ctor,
                                   const char* query)
{
    ParamWindowKind k = Row(name, source, C::Raw, ctor, query);
    k.argument = argument;
    k.accumulation = accumulation;
    k.logY = true;
    return k;
}

// Bar windows pass Summary or LastOnly here, since IsBars() looks at the accumulation and not at
// graphKind. Summary also makes KeepsSums() true, LastOnly does not.
constexpr ParamWindowKind Bars(const char* name, S source, C conversion, A accumulation, int kind, bool logY,
                               const char* ctor)
{
    ParamWindowKind k = Row(name, source, conversion, ctor);
    k.accumulation = accumulation;
    k.graphKind = kind;
    k.logY = logY;
    return k;
}

// The kind is stored as the argument, so the five radio rows share one class name and are found by
// their numbers 0 to 4. The labels name CTigSumWnd, which has no effect on the lookup, as that
// reads className only.
constexpr ParamWindowKind Radio(int kind)
{
    ParamWindowKind k = Row("CRadioParamWnd", S::Radio, C::Radio, "CTigSumWnd::Constructor", "CTigSumWnd::QUERYSTART");
    k.argument = kind;
    k.logY = true;
    k.radioAxis = true;
    return k;
}

// Accumulation stays None, so IsTimeWindow() holds although the graph shows points. The conversion
// applies no Y factor, which is why this starts from Row and not from Tenths.
constexpr ParamWindowKind MaxAmp()
{
    ParamWindowKind k = Row("CMaxAmpWnd", S::MaxAmp, C::AmpDbTrunc, "CMaxAmpWnd::QueryStart", "CMaxAmpWnd::QUERYSTART");
    k.pointStyle = true;
    k.xDivisions = 6;
    k.alwaysReset = true;
    return k;
}

constexpr ParamWindowKind MaxAmpCount()
{
    ParamWindowKind k = Row("CMaxAmpCountWnd", S::MaxAmpCount, C::AmpDbRaw, "CMaxAmpCountWnd::Constructor");
    // Scatter makes both IsBars() and IsTimeWindow() false, putting this row in neither group.
    k.accumulation = A::Scatter;
    k.graphKind = 6;
    k.pointStyle = true;
    k.logY = true;
    return k;
}

constexpr ParamWindowKind Service()
{
    ParamWindowKind k = Counting("CServDataWnd", 0, S::Serv, A::None, "CServDataWnd::Constructor",
                                 "CServDataWnd::QUERYSTART");
    // Replaces the Raw conversion that Counting has just set, so it has to come after that call;
    // the logarithmic Y is kept from it.
    k.conversion = C::Serv;
    k.lines = L::Service;
    k.subKind = 3;
    return k;
}

// The windows the data-file loader opens for gains and thresholds: plain lines, time kind set
// on every start.
constexpr ParamWindowKind Loaded(const char* name, S source, C conversion, const char* ctor, const char* query)
{
    ParamWindowKind k = Row(name, source, conversion, ctor, query);
    k.timeKindOnStart = true;
    return k;
}

// A Tenths row turned into running sums: RunOn makes KeepsSums() true while the window still
// counts as a time window.
constexpr ParamWindowKind EnergySum()
{
    ParamWindowKind k = Tenths("CEnergySumWnd", S::EnergyEvents, C::EnergyDb, false, "CTigSumWnd::Constructor",
                               "CEnergySumWnd::QUERYSTART");
    k.accumulation = A::RunOn;
    return k;
}

// The array's length is deduced from the list, so a new row needs no count changed elsewhere. Each
// pair of class name and argument should appear once, because the lookup returns the first match
// and would never reach a second.
const std::array kRows{
    Tenths("CAmpWnd", S::Amp, C::AmpDb, false, "CAmpWnd::Constructor", "CAmpWnd::QUERYSTART"),
    Total("CAmpTotalWnd", S::Amp, C::AmpDb, false, "CEventsWnd::Constructor", "CAmpTotalWnd::QUERYSTART"),
    Tenths("CEventsWnd", S::Events, C::Rate, true, "CEventsWnd::Constructor", "CEventsWnd::QUERYSTART"),
    Bars("CEventsSumWnd", S::Events, C::Raw, A::Summary, 2, true, "CEventsSumWnd::Constructor"),
    Counting("CEventsRunWnd", 0, S::Events, A::RunOn, "CEventsRunWnd::Constructor", "CEventsRunWnd::QUERYSTART"),
    Total("CEventsTotalWnd", S::Events, C::Rate, true, "CEventsTotalWnd::Constructor",
          "CEventsTotalWnd::QUERYSTART"),
    Tenths("CRiseTimeWnd", S::RiseTime, C::Scaled, true, "CRiseTimeWnd::Constructor", "CParametWnd::QUERYSTART"),
    Tenths("CDurationWnd", S::Duration, C::Scaled, true, "CDurationWnd::Constructor", "CParametWnd::QUERYSTART"),
    Tenths("CEnergyWnd", S::Energy, C::EnergyDb, false, "CEnergyWnd::Constructor", "CEnergyWnd::QUERYSTART"),
    Bars("CNoiseTotalWnd", S::Noise, C::AmpDbRaw, A::LastOnly, 5, false, "CNoiseTotalWnd::Constructor"),
    Tenths("CTigWnd", S::Tig, C::Scaled, true, "CTigWnd::Constructor", "CParametWnd::QUERYSTART"),
    MaxAmp(),
    EnergySum(),
    Counting("CTigSumWnd", 0, S::TigEvents, A::RunOn, "CTigSumWnd::Constructor", "CTigSumWnd::QUERYSTART"),
    Counting("CTigSumWnd", 1, S::TigEvents, A::None, "CTigSumWnd::Constructor", "CTigSumWnd::QUERYSTART"),
    Tenths("CAvgNoiseWnd", S::Noise, C::AmpDb, false, "CRiseTimeWnd::Constructor", "CAmpWnd::QUERYSTART"),
    MaxAmpCount(),
    Service(),
    Radio(0),
    Radio(1),
    Radio(2),
    Radio(3),
    Radio(4),
    Tenths("CParametWnd", S::Paramet, C::Param, false, "CParametWnd::Constructor", "CParametWnd::QUERYSTART"),
    Loaded("CThreshWnd", S::Thresh, C::AmpDb, "CThreshWnd::Constructor", "CThreshWnd::QUERYSTART"),
    Loaded("CGainWnd", S::Gain, C::Scaled, "CGainWnd::Constructor", "CGainWnd::QUERYSTART"),
};

} // namespace

// Both the text of the name and the argument must match: "CTigSumWnd" with 1 finds the row without
// accumulation, with 0 the run-on row, and "CAmpWnd" with 1 finds nothing and gives null.
const ParamWindowKind* FindParamWindowKind(const std::string& className, int argument)
{
    for (const ParamWindowKind& k : kRows)
        if (className == k.className && argument == k.argument)
            return &k;
    return nullptr;
}

// The count is written without a test, so the pointer must not be null. The rows are contiguous:
// valid indices from the returned pointer run from 0 to count - 1.
const ParamWindowKind* ParamWindowKinds(std::size_t* count)
{
    *count = kRows.size();
    return kRows.data();
}
