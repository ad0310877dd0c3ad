/*
 * Locates sources on a line of sensors, one neighbouring pair at a time. The buffered hits of the
 * pair's two channels are matched by arrival time, and each match becomes a location attempt. An
 * attempt turns the time difference into a position, tests it against the pair's length and the
 * optional amplitude checks, and appends a result if it passes. Settings, hit buffers and velocity
 * are held by the base scheme.
 */
#include "main/location/CLocLinear.h"

#include "main/location/LocHitFields.h"
#include "main/location/LocTitle.h"

#include "common/AeTimeCompare.h"
#include "common/InterpolateTable.h"
#include "common/NoValue.h"
#include "common/RoundToInt.h"

#include <cmath>
#include <cstdlib>

CLocLinear::CLocLinear(ILocKernel& kernel, ILocGroupSink* sink) : CLocScheme(kernel, sink)
{
    settings_.Show3DWindow = 0;
}

std::string CLocLinear::MapTitle(int number, const std::string& name)
{
    return LocTitle(number, name, " - Location/Size,[mm] [Linear]");
}

std::string CLocLinear::RunOnTitle(int number, const std::string& name)
{
    return LocTitle(number, name, " - Located AE run-on / Time, s");
}

std::string CLocLinear::AmplitudeTitle(int number, const std::string& name)
{
    return LocTitle(number, name, " - Loc.amplitude,dB/Size,[mm] [Linear]");
}

LocMapLayout CLocLinear::MapLayout() const
{
    LocMapLayout layout;
    layout.schemeType = LOC_LINEAR;
    layout.sensorCount = settings_.SensorCount;
    layout.typeScale = settings_.TypeScale;
    layout.sensorImageSize = settings_.SensorImageSize;
    layout.extent1 = settings_.LengthMm;
    layout.extent2 = settings_.WidthMm;
    layout.originShiftX = settings_.OriginShiftXMm;
    layout.originShiftY = settings_.OriginShiftYMm;
    // Bounded by the array as well as the count, so a SensorCount above the array's size reads
    // nothing past its end.
    for (std::uint32_t i = 0; i < settings_.SensorCount && i < settings_.Sensors.size(); ++i)
        layout.sensors.push_back(settings_.Sensors[i]);
    return layout;
}

void CLocLinear::ProcessPair(int i)
{
    // Pair i joins entries i and i + 1; at() throws when i + 1 is past the end. A negative channel
    // turns into a huge unsigned number, which the range test stops before the counts are indexed.
    const std::uint32_t c0 = std::uint32_t(sensorChannels_.at(std::size_t(i)));
    const std::uint32_t c1 = std::uint32_t(sensorChannels_.at(std::size_t(i) + 1));
    if (c0 >= channelCount_ || c1 >= channelCount_ || hitCounts_[c0] == 0 || hitCounts_[c1] == 0)
        return;
    // The sensor with fewer hits drives the outer loop; sensor i on a tie.
    if (hitCounts_[c0] <= hitCounts_[c1])
        MatchHits(hitBuffers_[c0].data(), hitBuffers_[c1].data(), hitCounts_[c0], hitCounts_[c1], 1, i);
    else
        MatchHits(hitBuffers_[c1].data(), hitBuffers_[c0].data(), hitCounts_[c1], hitCounts_[c0], 2, i);
}

void CLocLinear::MatchHits(TAG_EV_DATA_OUT* outer, TAG_EV_DATA_OUT* inner, std::uint32_t outerCount,
                           std::uint32_t innerCount, int order, int pair)
{
    // The window is the travel time over the whole pair, the largest difference a source between
    // the sensors can give: length 1000 at velocity 5 gives 200.
    const int w = std::abs(RoundToInt(PairLength(pair) / velocity_));
    std::uint32_t start = 0;
    for (std::uint32_t o = 0; o < outerCount; ++o) {
        if (!Usable(outer[o]))
            continue;
        for (std::uint32_t k = start; k < innerCount; ++k) {
            if (!Usable(inner[k]))
                continue;
            std::int64_t d = 0;
            if (AeTimeDiffWithin(outer[o], inner[k], settings_.TimeReference, std::uint32_t(w), &d)) {
                LocAttempt a;
                // d is outer minus inner, so order 1 flips it: dt[0] is then the arrival at sensor
                // i + 1 minus that at sensor i, whichever list is outer.
                a.dt[0] = order == 1 ? -double(d) : double(d);
                a.hit[0] = &outer[o];
                a.hit[1] = &inner[k];
                a.index[0] = o;
                a.index[1] = k;
                a.pair = pair;
                a.cell = order;
                ComputeLocation(a);
                // The matched inner hit is spent even if the attempt gives no location; later
                // outer hits start behind it.
                start = k + 1;
                break;
            }
            // This inner hit is already too late for the outer one, and in a time-ordered list the
            // rest are later still.
            if (d < 0)
                break;
        }
    }
}

int CLocLinear::ComputeLocation(const LocAttempt& a)
{
    const int i = a.pair, order = a.cell;
    const double L = PairLength(i);
    // With L 1000, velocity 5 and dt 40 the source lies (1000 - 200) / 2 = 400 from sensor i. The
    // negated test below also rejects NaN.
    const double d = (L - a.dt[0] * velocity_) * 0.5;
    if (!(std::fabs(d) <= L && std::fabs(L - d) <= L))
        return 0;
    const int f = RoundToInt(d);
    if (f == 0)
        return 0;
    const int x = SensorPoint(i).x + f;
    const TAG_EV_DATA_OUT& A = *a.hit[0];
    const TAG_EV_DATA_OUT& B = *a.hit[1];
    double AA = AmpDb(A), AB = AmpDb(B);
    const double absL = std::fabs(L);
    // Hit A belongs to sensor i in order 1 and to sensor i + 1 in order 2. With f 400 of 1000,
    // order 1 gives distances 400 and 600, so E is -200.
    const double distA = order == 1 ? f : absL - f;
    const double distB = order == 1 ? absL - f : f;
    const double E = distA - distB;
    // The farther sensor may read louder than the nearer one by at most AmpCheckDb; equal
    // distances pass.
    if (settings_.AmpCheckOn) {
        if (E > 0 && AA > AB + settings_.AmpCheckDb)
            return 0;
        if (E < 0 && AB > AA + settings_.AmpCheckDb)
            return 0;
    }
    double attA = 0, attB = 0;
    bool amplitudesKept = true;
    switch (settings_.AttenuationMode) {
    case 1:
        if (std::fabs(E) < 50) {
            amplitudesKept = false;
        } else {
            // Attenuation per metre from the pair itself: 66 and 60 dB with E -200 give 30. A
            // small E would blow up the quotient, and a negative result means the farther hit was
            // louder, so neither yields source amplitudes.
            attA = attB = (AB - AA) * 1000 / E;
            if (attA < 0) {
                attA = attB = 0;
                amplitudesKept = false;
            }
        }
        break;
    case 2:
        attA = TableSlopeFromStart(settings_.AttenPoints.data(), int(settings_.AttenPointCount()), float(distA * 0.001));
        attB = TableSlopeFromStart(settings_.AttenPoints.data(), int(settings_.AttenPointCount()), float(distB * 0.001));
        break;
    default:
        attA = attB = settings_.AttenuationDbM;
    }
    // Without attenuation on both sides the source amplitudes are stored as 0, but the position
    // still counts unless the spread check is on.
    if (!amplitudesKept || attA == 0 || attB == 0) {
        AA = AB = 0;
    } else {
        AA += attA * distA * 0.001;
        AB += attB * distB * 0.001;
    }
    if (settings_.SpreadCheckOn && (attA == 0 || attB == 0 || std::fabs(AA - AB) > settings_.SpreadLimitDb))
        return 0;

    TAG_LOC_RESULT r{};
    r.channel[0] = A.channel;
    r.channel[1] = B.channel;
    r.index[0] = a.index[0];
    r.index[1] = a.index[1];
    // The later stamp (as stored, without rise time) carries the delay; B on equal stamps.
    const TAG_AETIME stampA{A.sec, std::int32_t(A.usec)}, stampB{B.sec, std::int32_t(B.usec)};
    const std::uint32_t delay = std::uint32_t(std::llabs(std::llround(a.dt[0])));
    r.delay[AeTimeAfter(stampA, stampB) ? 0 : 1] = delay;
    // Attenuation is kept in tenths, so 30 is stored as 300; amplitudes are rounded to whole dB.
    r.SetPair(r.atten, 0, RoundToInt(attA * 10));
    r.SetPair(r.atten, 1, RoundToInt(attB * 10));
    r.SetPair(r.sourceAmp, 0, RoundToInt(AA));
    r.SetPair(r.sourceAmp, 1, RoundToInt(AB));
    r.x = x - settings_.OriginShiftXMm;
    // A line gives no second coordinate, so y carries the no-value pattern instead of a real 0.
    r.y = std::int32_t(NO_VALUE_BITS);
    r.valid = 1;
    AppendResult(r);
    if (settings_.DeadTimeOn && !PackProcessing()) {
        TAG_EV_DATA_OUT* hits[4] = {a.hit[0], a.hit[1], nullptr, nullptr};
        BlockChannels(hits);
    }
    return 1;
}
