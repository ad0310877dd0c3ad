/*
 * Files the packs of hits that calibration pulses produce into per-pair storages, one cell for
 * each emitter and receiver, and turns them into means, deviations, medians and quality figures.
 * PrepareStorages must succeed first, since it builds the channel-to-member numbering and sizes
 * the storages; the run mode then selects the set a pack goes to. AddPack writes each hit's raw
 * values and running statistics, and in the modes from 1 up has the qualities recomputed after
 * every pack. RefineStatistics can later rebuild the statistics from the raw entries. Storages are
 * indexed by member, while qualities, exclusion and selection are indexed by channel.
 */
#include "main/calibration/CCalibrResults.h"

#include "main/calibration/ICalibrKernel.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>

namespace {

// Parameter p keeps its raw values in row p - 1; the flags share the same block, so this row must
// stay clear of the value rows.
constexpr int kFlagsRow = 6;
constexpr double kAmplitudeOverflowDb = 100.0;

// Flags are stored as floats beside the values, so they are turned back into bits here; an
// untouched entry of 0 gives no flags.
std::uint32_t FlagsOf(float entry) { return entry > 0 ? std::uint32_t(entry) : 0u; }

} // namespace

CCalibrResults::CCalibrResults(const ICalibrKernel& kernel) : kernel_(kernel) {}

// Assigning a fresh Set empties the counts, which is what HasSet tests, so afterwards the readers
// that ask it return zero and AddPack takes nothing.
void CCalibrResults::FreeStorages()
{
    memberChannels_.clear();
    channelMembers_.clear();
    for (Set& set : sets_)
        set = Set{};
    scratch_.clear();
    n_ = 0;
}

// Returns false when memory runs out, with the storages freed again. Everything filed before the
// call is lost in either case.
bool CCalibrResults::PrepareStorages(std::uint32_t channels, const std::vector<std::int32_t>& channelMap,
                                     const TAG_CLB_SETTINGS& settings, const std::vector<std::uint32_t>& emitting)
{
    settings_ = settings;
    FreeStorages();
    channels_ = channels;
    channelMembers_.assign(channels, -1);
    // Members are numbered in ascending channel order, whatever other value the map holds: a map
    // of {0, -1, 1} makes channels 0 and 2 the members 0 and 1.
    for (std::uint32_t c = 0; c < channels && c < channelMap.size(); ++c)
        if (channelMap[c] != -1) {
            channelMembers_[c] = std::int32_t(memberChannels_.size());
            memberChannels_.push_back(c);
        }
    n_ = std::uint32_t(memberChannels_.size());
    // A scheme read from a file may hold any count of emissions: one pack per emitter is the
    // least, and no more than the options allow are kept, so that a damaged file cannot ask
    // for storages beyond any memory.
    k_ = std::clamp(std::uint32_t(settings_.emitCount), 1u, kMaxPacks);
    std::vector<bool> emits(n_, false);
    for (std::uint32_t c : emitting)
        if (c < channels && channelMembers_[c] >= 0)
            emits[std::size_t(channelMembers_[c])] = true;
    const std::size_t square = std::size_t(n_) * n_;
    const std::size_t emitters = std::size_t(std::count(emits.begin(), emits.end(), true));
    // Worked out before allocating and not reset by FreeStorages, so the size asked for can still
    // be told after a failure.
    requested_ = kSets * square * (sizeof(std::uint32_t) + (kParams - 1) * kPlanes * sizeof(float)) +
                 2 * emitters * n_ * kRawRows * k_ * sizeof(float);
    try {
        for (int s = 0; s < kSets; ++s) {
            sets_[s].counts.assign(square, 0);
            // Parameter 0 has no planes because its quality comes from the counts alone; the loops
            // over the planes therefore start at 1.
            for (int p = 1; p < kParams; ++p)
                sets_[s].planes[p].assign(square * kPlanes, 0.0f);
            sets_[s].raw.resize(n_);
            // Only the first two sets keep raw values, and only for emitters. An empty block is
            // how AddPack, Raw and RefineStatistics recognise a member that does not emit.
            if (s < 2)
                for (std::uint32_t e = 0; e < n_; ++e)
                    if (emits[e])
                        sets_[s].raw[e].assign(std::size_t(n_) * kRawRows * k_, 0.0f);
        }
        asl_.assign(n_, 0);
        std_.assign(n_, 0);
        aslQuality_.assign(n_, 0);
        stdQuality_.assign(n_, 0);
        noiseStatus_.assign(n_, 0);
        for (auto& q : paramQuality_)
            q.assign(channels, 0);
        total_.assign(channels, 0);
        excluded_.assign(channels, 0);
        // Selection states: 1 does not emit, 0 emits and counts in the qualities, 2 is an emitter
        // suspended by SetSuspended. All start at 1, and the emitting channels are set to 0 below.
        selection_.assign(channels, 1);
        scratch_.reserve(k_);
    } catch (const std::bad_alloc&) {
        FreeStorages();
        return false;
    } catch (const std::length_error&) {
        FreeStorages();
        return false;
    }
    for (std::uint32_t c : emitting)
        if (c < channels)
            selection_[c] = 0;
    paramMeans_.fill(0);
    for (int p = 0; p < kParams; ++p)
        weights_[std::size_t(p)] = settings_.weightScale * float(settings_.quality[p].weight);
    return true;
}

void CCalibrResults::ResetView()
{
    ClearStatistics(0);
    ClearStatistics(1);
    means_.fill(0);
    sigmas_.fill(0);
    packCounter = 0;
}

// Each argument is taken only when in range, so an out-of-range value leaves that part of the
// state as it was. The returned value is the compare argument as passed, even when it was not
// taken.
std::uint32_t CCalibrResults::SetRunState(std::uint32_t phase, std::uint32_t modeWord, std::uint32_t view,
                                          std::uint32_t compare)
{
    if (phase <= 3)
        phase_ = phase;
    // Only the low 30 bits are checked as the mode; the two top bits are stored along with it.
    // 0x80000001 passes as mode 1 and keeps its top bit.
    if ((modeWord & 0x3FFFFFFFu) <= 3)
        modeWord_ = modeWord;
    if (view <= 1)
        view_ = view;
    if (compare <= 1)
        compare_ = compare;
    return compare;
}

bool CCalibrResults::HasSet(int set) const
{
    return set >= 0 && set < kSets && !sets_[set].counts.empty();
}

// Gives -1 for a channel outside the scheme as well as for one that is not a member, so callers
// need only one test.
std::int32_t CCalibrResults::MemberOf(std::uint32_t channel) const
{
    return channel < channelMembers_.size() ? channelMembers_[channel] : -1;
}

std::uint32_t CCalibrResults::Count(int set, std::uint32_t e, std::uint32_t r) const
{
    return HasSet(set) ? sets_[set].counts[std::size_t(e) * n_ + r] : 0;
}

// Planes lie one after another, each a square of emitter rows. With 4 members, plane 2, emitter 1
// and receiver 3 give (2 * 4 + 1) * 4 + 3 = 39. Nothing is checked here: the set must exist and p
// must be at least 1.
float& CCalibrResults::Plane(int set, int p, int plane, std::uint32_t e, std::uint32_t r)
{
    return sets_[set].planes[p][(std::size_t(plane) * n_ + e) * n_ + r];
}

float CCalibrResults::Value(int set, int p, int plane, std::uint32_t e, std::uint32_t r) const
{
    if (!HasSet(set) || p < 1 || p >= kParams)
        return 0;
    return sets_[set].planes[p][(std::size_t(plane) * n_ + e) * n_ + r];
}

// Gives the start of k_ consecutive entries, one per pack. The emitter's block must not be empty,
// which callers check beforehand.
float* CCalibrResults::RawRow(int set, std::uint32_t e, std::uint32_t r, int row)
{
    std::vector<float>& block = sets_[set].raw[e];
    return block.data() + (std::size_t(r) * kRawRows + std::size_t(row)) * k_;
}

float CCalibrResults::Raw(int set, std::uint32_t e, std::uint32_t r, int row, std::uint32_t m) const
{
    if (!HasSet(set) || e >= n_ || sets_[set].raw[e].empty() || m >= k_)
        return 0;
    return sets_[set].raw[e][(std::size_t(r) * kRawRows + std::size_t(row)) * k_ + m];
}

// Reorders the values it is given, so callers pass a scratch copy and not the raw row. {4, 1, 3,
// 2} has the upper middle 3 and the lower middle 2, giving 2.5.
float CCalibrResults::MedianOf(std::vector<float>& values)
{
    const std::size_t h = values.size();
    if (h == 0)
        return 0;
    // Selection instead of a full sort: the lower middle of an even count is the largest
    // value below the upper middle.
    const auto middle = values.begin() + std::ptrdiff_t(h / 2);
    std::nth_element(values.begin(), middle, values.end());
    if (h % 2 == 1)
        return *middle;
    return 0.5f * (*std::max_element(values.begin(), middle) + *middle);
}

double CCalibrResults::ValueOf(const TAG_EV_DATA_OUT& hit, const TAG_EV_DATA_OUT& first, int p, double ampDb,
                               bool isFirst) const
{
    switch (p) {
    case 1: // ms after the emitter's hit; seconds are relative to the first hit's
        // The seconds are signed so that a hit before the first one gives a negative time. One
        // second later at 200 µs, after a first hit at 999800 µs, makes 1000 + 0.2 - 999.8 = 0.4
        // ms.
        return isFirst ? 0.0
                       : double(std::int32_t(hit.sec)) * 1000.0 + hit.usec * 0.001 - first.usec * 0.001;
    case 2: return ampDb;
    case 3: return kernel_.Calc_Exact_Ener_dB(kernel_.ConvertEnergy(&hit), hit.channel, hit.gain);
    case 4: return ampDb == 0 ? 0.0 : double(hit.duration);
    case 5: return hit.counts;
    default: return hit.riseTime;
    }
}

// Expects the entry's valid flag to be set already, or the median would leave out the new value,
// and the pair's count not yet raised, since the running mean uses it as the number of earlier
// values.
void CCalibrResults::UpdateEntry(int set, std::uint32_t e, std::uint32_t r, int p, float v, std::uint32_t m)
{
    RawRow(set, e, r, p - 1)[m] = v;
    // The median comes from the valid raw entries only: with a channel repeated in a pack the
    // count of a pair may run ahead of them.
    const float* values = RawRow(set, e, r, p - 1);
    const float* flags = RawRow(set, e, r, kFlagsRow);
    scratch_.clear();
    for (std::uint32_t i = 0; i < k_; ++i)
        if ((FlagsOf(flags[i]) & kValid) != 0)
            scratch_.push_back(values[i]);
    const float c = float(Count(set, e, r));
    const float h = c + 1;
    float& mean = Plane(set, p, Mean, e, r);
    float& squares = Plane(set, p, 3, e, r);
    // The old mean is weighted by the earlier count: a mean of 10 over 2 values and a new 16 give
    // (16 + 2 * 10) / 3 = 12. The mean of squares is carried in plane 3 the same way, so the
    // deviation needs no pass over the raw row.
    mean = (v + c * mean) / h;
    squares = (c * squares + v * v) / h;
    Plane(set, p, Median, e, r) = MedianOf(scratch_);
    // Rounding can push the difference slightly below zero when the values are nearly equal, and
    // the root would then not be a number.
    const float variance = squares - mean * mean;
    Plane(set, p, 2, e, r) = variance > 0 ? std::sqrt(variance) : 0.0f;
}

// The first hit must be the emitter's own. The hits are changed in place: their seconds become
// relative, their times may move to the maximum and an overflow flag may be added. Returns 1 when
// the pack was filed and 0 when it was refused.
int CCalibrResults::AddPack(TAG_EV_DATA_OUT* hits, std::uint32_t count, int set)
{
    if (hits == nullptr || count < 2)
        return 0;
    // Every channel is checked before anything is changed, so a pack refused here leaves both the
    // hits and the storages untouched.
    for (std::uint32_t i = 0; i < count; ++i)
        if (hits[i].channel >= channels_)
            return 0;
    const std::uint32_t mode = Mode();
    // The run mode decides the set; the one passed in is not used.
    set = PackSet();
    if (!HasSet(set))
        return 0;
    const std::int32_t emitter = MemberOf(hits[0].channel);
    if (emitter < 0 || sets_[set].raw[std::size_t(emitter)].empty())
        return 0;
    const std::uint32_t e = std::uint32_t(emitter);
    // The emitter's own count gives the pack's place in the raw rows. It is read once before the
    // loop, because filing the first hit raises it, and all receivers must write to the same
    // place.
    const std::uint32_t m = Count(set, e, e);
    // In mode 0 the setting is held between 1 and the storage depth: with k_ at 8, settings of 0,
    // 5 and 20 test pulses allow 1, 5 and 8 packs.
    const std::uint32_t limit = mode == 0 ? std::min(std::max(std::uint32_t(settings_.testPulses), 1u), k_) : k_;
    if (m >= limit)
        return 0;

    const std::uint32_t used = std::min(count, n_);
    // Moves each time from the hit's start to its maximum. The microseconds may pass a full second
    // without a carry, as the time difference in ValueOf adds both parts linearly.
    if (settings_.timeOnMaximum >= 1)
        for (std::uint32_t i = 0; i < used; ++i)
            hits[i].usec += hits[i].riseTime;
    // Copied first because the loop sets the first hit's own seconds to 0, after which the others
    // would have nothing to be measured against.
    const std::uint32_t firstSeconds = hits[0].sec;
    for (std::uint32_t i = 0; i < used; ++i)
        hits[i].sec -= firstSeconds;

    std::uint32_t packFlags = 0;
    for (std::uint32_t i = 0; i < used; ++i) {
        TAG_EV_DATA_OUT& hit = hits[i];
        const std::int32_t receiver = MemberOf(hit.channel);
        if (receiver < 0)
            return 0;
        const std::uint32_t r = std::uint32_t(receiver);
        float& flags = RawRow(set, e, r, kFlagsRow)[m];
        // Marked valid before the values are filed, since UpdateEntry takes the median over valid
        // entries only.
        flags = float(FlagsOf(flags) | kValid);
        const double ampDb = kernel_.Calc_Exact_Amp_dB(hit.amplitude, hit.channel, hit.gain);
        if (ampDb > kAmplitudeOverflowDb)
            hit.flags |= 1;
        for (int p = 1; p < kParams; ++p)
            UpdateEntry(set, e, r, p, float(ValueOf(hit, hits[0], p, ampDb, i == 0)), m);
        const std::uint32_t hitFlags = hit.flags & 7u;
        // Replaces the low three bits with those of this hit and keeps the rest of the entry. This
        // comes after the amplitude check, so that bit 0 includes an overflow above 100 dB.
        flags = float((FlagsOf(flags) & ~7u) | hitFlags);
        packFlags |= hitFlags;
        // Raised only after all parameters are filed; raised earlier, the running means would
        // weigh the earlier values one time too many.
        ++sets_[set].counts[std::size_t(e) * n_ + r];
    }
    // The emitter's own entry collects the flags of every hit in the pack, so that
    // GetChannelPackState can report trouble at any receiver from this one entry.
    float& own = RawRow(set, e, e, kFlagsRow)[m];
    own = float(FlagsOf(own) | packFlags);
    ++packCounter;
    if (mode >= 1)
        ComputeQualities();
    return 1;
}

// Shared by AddPack and PacksOf, so that the count a caller reads belongs to the set the next pack
// would go to. Mode 0 files packs only while the view is 1; -1 means nothing is filed.
int CCalibrResults::PackSet() const
{
    const std::uint32_t mode = Mode();
    if (mode == 0)
        return view_ == 1 ? 0 : -1;
    if (mode == 1 || mode == 3)
        return 1;
    return -1; // mode 2 is not offered and files nothing
}

std::uint32_t CCalibrResults::PacksOf(std::uint32_t channel) const
{
    const int set = PackSet();
    const std::int32_t emitter = channel < channels_ ? MemberOf(channel) : -1;
    if (!HasSet(set) || emitter < 0)
        return 0;
    return Count(set, std::uint32_t(emitter), std::uint32_t(emitter));
}

// The qualities and totals are cleared even for a set out of range. The storages are zeroed but
// keep their size, so packs can be filed again without another preparation.
void CCalibrResults::ClearStatistics(int set)
{
    for (auto& q : paramQuality_)
        std::fill(q.begin(), q.end(), 0.0f);
    std::fill(total_.begin(), total_.end(), 0.0f);
    paramMeans_.fill(0);
    if (set < 0 || set >= kSets)
        return;
    Set& s = sets_[set];
    std::fill(s.counts.begin(), s.counts.end(), 0u);
    for (auto& plane : s.planes)
        std::fill(plane.begin(), plane.end(), 0.0f);
    for (auto& block : s.raw)
        std::fill(block.begin(), block.end(), 0.0f);
}

// Averages a quality from 0 to 1 for member b over its pairs with the other members. Parameter 0
// rates how many of the others' packs b heard, Variation how steady the values at b are, and the
// remaining statistics how well the two directions of a pair agree. When no pair has enough packs,
// the result stays not computed.
CCalibrResults::PairQuality CCalibrResults::PairQualityOf(std::uint32_t b, int p, int s) const
{
    const int set = Mode() == 0 ? 0 : 1;
    PairQuality result;
    if (!HasSet(set) || b >= n_ || p < 0 || p >= kParams)
        return result;
    // Runs for every member and parameter after every pack: the storages are read directly.
    const std::uint32_t* counts = sets_[set].counts.data();
    const float* planes = p >= 1 ? sets_[set].planes[p].data() : nullptr;
    const std::size_t square = std::size_t(n_) * n_;
    auto at = [&](int plane, std::uint32_t e, std::uint32_t r) {
        return planes[std::size_t(plane) * square + std::size_t(e) * n_ + r];
    };
    const bool runMode = Mode() >= 1;
    const std::uint32_t eb = counts[std::size_t(b) * n_ + b];
    double sum = 0;
    int taken = 0, silent = 0;
    for (std::uint32_t i = 0; i < n_; ++i) {
        if (i == b)
            continue;
        const std::uint32_t g = counts[std::size_t(i) * n_ + i], j = counts[std::size_t(i) * n_ + b];
        double q = 0;
        if (p == 0) {
            // A pair without hits counts as 1 and as silent; if all pairs taken are silent, the
            // result below becomes 0 and not a perfect score.
            if (j == 0) {
                q = 1, ++silent;
            } else if ((runMode && g <= kMinCount) || g == 0) {
                continue;
            } else {
                // One missed pack is forgiven: 9 heard of 10 rates 10 / 10 = 1, while 8 of 10
                // rates 0.8.
                q = double(j + 1 == g ? j + 1 : j) / g;
            }
        } else if (s == Variation) {
            if (g <= kMinCount || j <= kMinCount)
                continue;
            const float mean = at(Mean, i, b);
            const double cv = mean == 0 ? 0.0 : double(at(2, i, b)) / mean * 100.0;
            // The allowed spread in percent of the mean is 2 for parameters 1 to 3 and 7 for the
            // others. Above it the quality falls in proportion: a spread of 4 percent for
            // parameter 2 gives 0.5.
            const double limit = p < 4 ? 2.0 : 7.0;
            q = cv > limit ? limit / cv : 1.0;
        } else {
            // Both directions are compared, so b and the other member must each have emitted
            // enough packs and heard enough of the other's.
            const std::uint32_t k = counts[std::size_t(b) * n_ + i];
            if (eb <= kMinCount || k < kMinCount || g <= kMinCount || j < kMinCount)
                continue;
            const double x = at(s, b, i), y = at(s, i, b);
            // A value near zero in either direction rates 0, which also keeps the division below
            // away from a zero divisor.
            if (std::fabs(x) < kNearZero || std::fabs(y) < kNearZero) {
                q = 0;
            } else {
                const double larger = std::max(x, y), smaller = std::min(x, y);
                const double d = (larger - smaller) / larger * 100.0;
                // Differences up to 10 percent of the larger value rate 1. With 60 and 45 the
                // difference is 25 percent and the quality 10 / 25 = 0.4.
                q = d > 10.0 ? 10.0 / d : 1.0;
            }
        }
        sum += q;
        ++taken;
    }
    if (taken == 0)
        return result;
    result.computed = true;
    result.silent = silent == taken;
    result.value = result.silent ? 0.0f : float(sum / taken);
    return result;
}

// Works on set 1 and does nothing in mode 0. Each total is the weighted sum of the member's
// parameter qualities; members that are excluded, suspended or do not emit read 0 and stay out of
// the parameter means.
void CCalibrResults::ComputeQualities()
{
    if (Mode() == 0 || !HasSet(1))
        return;
    // The totals are summed up over the parameter loop, so they must start from zero on every
    // call.
    for (std::uint32_t b = 0; b < n_; ++b)
        total_[memberChannels_[b]] = 0;
    std::vector<std::uint32_t> counted;
    for (std::uint32_t b = 0; b < n_; ++b) {
        const std::uint32_t c = memberChannels_[b];
        if (excluded_[c] == 0 && selection_[c] == 0)
            counted.push_back(b);
    }
    for (int p = 0; p < kParams; ++p) {
        float& mean = paramMeans_[std::size_t(p)];
        mean = 0;
        for (std::uint32_t b = 0; b < n_; ++b)
            paramQuality_[p][memberChannels_[b]] = 0;
        for (std::uint32_t b : counted) {
            const float q = PairQualityOf(b, p, Median).value;
            paramQuality_[p][memberChannels_[b]] = q;
            mean += q;
            total_[memberChannels_[b]] += q * weights_[std::size_t(p)];
        }
        if (!counted.empty())
            mean /= float(counted.size());
    }
}

// Recomputes the statistics in double precision from the valid raw entries, replacing the running
// ones. They can differ when a receiver occurs twice in a pack: 60 and then 50 dB give a running
// mean of 55, but the raw entry holds only the 50. Pairs with an excluded member keep their old
// figures, and the counts do not change.
void CCalibrResults::RefineStatistics(int set)
{
    if (Mode() == 3 || set < 0 || set > 1 || !HasSet(set))
        return;
    for (std::uint32_t e = 0; e < n_; ++e) {
        if (sets_[set].raw[e].empty() || excluded_[memberChannels_[e]] != 0)
            continue;
        for (std::uint32_t r = 0; r < n_; ++r) {
            if (excluded_[memberChannels_[r]] != 0)
                continue;
            const float* flags = RawRow(set, e, r, kFlagsRow);
            for (int p = 1; p < kParams; ++p) {
                const float* values = RawRow(set, e, r, p - 1);
                scratch_.clear();
                double sum = 0, squares = 0;
                for (std::uint32_t m = 0; m < k_; ++m)
                    if ((FlagsOf(flags[m]) & kValid) != 0) {
                        scratch_.push_back(values[m]);
                        sum += values[m];
                        squares += double(values[m]) * values[m];
                    }
                // A pair without valid entries reads zeros.
                const double h = double(scratch_.size());
                const double mean = h > 0 ? sum / h : 0.0;
                const double meanSquares = h > 0 ? squares / h : 0.0;
                Plane(set, p, Mean, e, r) = float(mean);
                Plane(set, p, 3, e, r) = float(meanSquares);
                Plane(set, p, Median, e, r) = MedianOf(scratch_);
                const double variance = meanSquares - mean * mean;
                Plane(set, p, 2, e, r) = variance > 0 ? float(std::sqrt(variance)) : 0.0f;
            }
        }
    }
    ComputeQualities();
}

// A channel beyond the last one addresses all channels. The qualities are not recomputed here, so
// they follow with the next pack or refinement.
void CCalibrResults::SetExcluded(std::uint32_t channel, std::uint32_t value)
{
    if (channel >= channels_)
        std::fill(excluded_.begin(), excluded_.end(), value);
    else
        excluded_[channel] = value;
}

void CCalibrResults::SetSuspended(std::uint32_t channel, int on)
{
    auto apply = [on](std::uint32_t& state) {
        // Only the states 0 and 2 are exchanged. A channel in state 1 stays there, so resuming all
        // channels cannot turn a pure receiver into a counted emitter.
        if (on != 0 && state == 0)
            state = 2;
        else if (on == 0 && state == 2)
            state = 0;
    };
    if (channel >= channels_)
        std::for_each(selection_.begin(), selection_.end(), apply);
    else
        apply(selection_[channel]);
}

// A target from 0 up is a channel. Below that, -1 sets the means, -2 the sigmas, -3 both, -4 to -6
// all members, and -7 all of these. A level of -1 leaves the stored value as it is, so one of the
// two can be set alone.
void CCalibrResults::SetNoiseLevels(std::int32_t target, float asl, float std)
{
    auto put = [asl, std](float& a, float& s) {
        if (asl != -1.0f)
            a = asl;
        if (std != -1.0f)
            s = std;
    };
    if (target >= 0) {
        const std::int32_t member = MemberOf(std::uint32_t(target));
        if (member >= 0)
            put(asl_[std::size_t(member)], std_[std::size_t(member)]);
        return;
    }
    if (target == -1 || target == -3 || target == -7)
        put(means_[0], means_[1]);
    if (target == -2 || target == -3 || target == -7)
        put(sigmas_[0], sigmas_[1]);
    if (target <= -4 && target >= -7)
        for (std::uint32_t m = 0; m < n_; ++m)
            put(asl_[m], std_[m]);
}

void CCalibrResults::SetNoiseResult(std::int32_t channel, std::int32_t status, float aslQuality, float stdQuality)
{
    auto put = [&](std::uint32_t m) {
        // A status of -1 takes back only states below 2: a 1 returns to 0, while a 2 stays. The
        // two qualities are written in either case.
        if (status == -1) {
            if (noiseStatus_[m] < 2)
                noiseStatus_[m] = 0;
        } else {
            noiseStatus_[m] = std::uint32_t(status);
        }
        aslQuality_[m] = aslQuality;
        stdQuality_[m] = stdQuality;
    };
    if (channel == -1) {
        for (std::uint32_t m = 0; m < n_; ++m)
            put(m);
        return;
    }
    const std::int32_t member = channel >= 0 ? MemberOf(std::uint32_t(channel)) : -1;
    if (member >= 0)
        put(std::uint32_t(member));
}

// Packs the count above the low 8 bits and the last pack's flags below: 5 packs with flag 1 give
// 0x501. Gives 0 for a channel that is no member, for mode 3 and while there are no packs.
std::uint32_t CCalibrResults::GetChannelPackState(std::uint32_t channel) const
{
    const std::uint32_t mode = Mode();
    const std::int32_t member = MemberOf(channel);
    if (mode == 3 || member < 0)
        return 0;
    const int set = mode == 0 ? (view_ == 1 ? 0 : -1) : (mode == 1 ? 1 : -1);
    if (!HasSet(set))
        return 0;
    const std::uint32_t e = std::uint32_t(member);
    const std::uint32_t packs = Count(set, e, e);
    if (packs == 0)
        return 0;
    // The count can run past the raw row when a channel repeats in a pack, so the last entry is
    // held within the row.
    const std::uint32_t last = std::min(packs, k_) - 1;
    return packs << 8 | (FlagsOf(Raw(set, e, e, kFlagsRow, last)) & 7u);
}

// Counts what is actually held. After a successful PrepareStorages this equals requested_, and
// after FreeStorages it is 0.
std::size_t CCalibrResults::StorageBytes() const
{
    std::size_t bytes = 0;
    for (const Set& s : sets_) {
        bytes += s.counts.size() * sizeof(std::uint32_t);
        for (const auto& plane : s.planes)
            bytes += plane.size() * sizeof(float);
        for (const auto& block : s.raw)
            bytes += block.size() * sizeof(float);
    }
    return bytes;
}
