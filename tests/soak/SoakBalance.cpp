/*
 * Sorts the hits and waveforms that one program's modules sent but no file holds into told, lost
 * at a kill, sent after a limit, or unaccounted. Gather lays the acquisitions out as steps in
 * start order and gives them the program's words, the kills and the missing items. Balance then
 * walks those steps once for hits and once for waveforms, carrying what a restart leaves over into
 * the next step. The journals must already carry their taken marks, since the missing lists are
 * built from them.
 */
#include "SoakBalance.h"

#include <algorithm>
#include <limits>

namespace {

// A kill within this long after the modules' stop still finds the program draining their last
// records into the file.
constexpr std::int64_t kDrainMs = 2000;

} // namespace

// Keeps references only, so all four arguments must outlive the object.
SoakBalance::SoakBalance(const SoakJournals& journals, const Program& program,
                         const std::map<SoakJournals::AcquisitionId, std::uint64_t>& heldUpTo,
                         const std::vector<std::string>& journalNames)
    : journals_(journals), program_(program), heldUpTo_(heldUpTo), journalNames_(journalNames)
{
}

// Meant for one call per object: Gather appends to steps_ without clearing it, so a second call
// would list the acquisitions twice.
void SoakBalance::Run(SoakFigures& figures, std::vector<std::string>& failures)
{
    Gather();
    Balance(Of::Hits, figures.hits, failures);
    Balance(Of::Waves, figures.waves, failures);
}

std::optional<std::size_t> SoakBalance::StepAt(std::int64_t ms) const
{
    // Relies on steps_ being sorted by start. With starts 100 and 500, 499 gives step 0, 500 gives
    // step 1, and 99 gives none; of equal starts the last one wins.
    std::optional<std::size_t> at;
    for (std::size_t i = 0; i < steps_.size() && steps_[i].times.startMs <= ms; ++i)
        at = i;
    return at;
}

void SoakBalance::Gather()
{
    for (const auto& [id, times] : journals_.Acquisitions())
        if (std::find(program_.journals.begin(), program_.journals.end(), id.journal) != program_.journals.end())
            steps_.push_back(Step{id, times, 0, 0, false, false, false, {}, {}, std::nullopt, std::nullopt});
    // Must come before stepOf_ is filled and before any StepAt: the map stores positions in this
    // order, so steps_ may not be reordered afterwards.
    std::stable_sort(steps_.begin(), steps_.end(),
                     [](const Step& a, const Step& b) { return a.times.startMs < b.times.startMs; });
    for (std::size_t i = 0; i < steps_.size(); ++i)
        stepOf_[steps_[i].id] = i;
    const SoakTold& told = *program_.told;
    // A count goes to the acquisition last started when it was said; one said before the first
    // start belongs to no step and is dropped.
    for (const SoakTold::Count& c : told.hitsNotWritten)
        if (const auto at = StepAt(c.ms))
            steps_[*at].toldHits += c.count;
    for (const SoakTold::Count& c : told.wavesNotWritten)
        if (const auto at = StepAt(c.ms))
            steps_[*at].toldWaves += c.count;
    for (std::int64_t ms : told.restarts)
        if (const auto at = StepAt(ms))
            steps_[*at].restarted = true;
    for (const SoakTold::Stop& s : told.stops)
        if (const auto at = StepAt(s.ms); at && SoakTold::ByALimit(s.reason))
            steps_[*at].limited = true;
    // Runs after the restarts are placed, because the test for kills reads `restarted`.
    for (std::size_t i = 0; i < steps_.size(); ++i) {
        Step& s = steps_[i];
        const std::int64_t next = i + 1 < steps_.size() ? steps_[i + 1].times.startMs : std::numeric_limits<std::int64_t>::max();
        // A stop time near the type's maximum is used as it stands, since adding the drain time
        // would overflow.
        const std::int64_t drained = s.times.stopMs > std::numeric_limits<std::int64_t>::max() - kDrainMs
                                         ? s.times.stopMs
                                         : s.times.stopMs + kDrainMs;
        // With start 1000 and stop 5000, a kill up to and including 7000 counts. After a restart a
        // later one counts too, as long as it precedes the next start. The drain time may reach
        // into the next acquisition, so one kill can mark two steps.
        for (std::int64_t kill : program_.kills)
            s.killed = s.killed || (kill >= s.times.startMs && kill <= drained) ||
                       (s.restarted && kill >= s.times.stopMs && kill < next);
        // Set before the hits are walked, which can only raise it: a deleted file's mark and the
        // hits still found in files give the higher of the two.
        if (const auto held = heldUpTo_.find(s.id); held != heldUpTo_.end())
            s.lastHeld = held->second;
        s.limited = s.limited || program_.endedByLimit.count(s.id) != 0;
    }
    const auto& hits = journals_.Hits();
    for (std::size_t k = 0; k < hits.size(); ++k) {
        // Acquisitions from other programs' journals have no step, so their hits are passed over
        // here.
        const auto step = stepOf_.find(hits[k].acquisition);
        if (hits[k].unsent || step == stepOf_.end())
            continue;
        Step& s = steps_[step->second];
        if (hits[k].taken)
            s.lastHeld = std::max(s.lastHeld.value_or(0), hits[k].order);
        else
            s.missingHits.push_back(k);
    }
    const auto& waves = journals_.Waves();
    for (std::size_t k = 0; k < waves.size(); ++k) {
        const auto step = stepOf_.find(waves[k].acquisition);
        if (waves[k].unsent || step == stepOf_.end())
            continue;
        Step& s = steps_[step->second];
        // How far its files went: a waveform filed with its hit (one in a file without it,
        // such as one the modules sent on after a kill into the next program's file, says
        // nothing of that).
        if (!waves[k].taken)
            s.missingWaves.push_back(k);
        else if (waves[k].hit && hits[*waves[k].hit].taken)
            s.lastHeldWave = std::max(s.lastHeldWave.value_or(0), waves[k].order);
    }
}

std::uint64_t SoakBalance::OrderOf(Of of, std::size_t item) const
{
    return of == Of::Hits ? journals_.Hits()[item].order : journals_.Waves()[item].order;
}

std::size_t SoakBalance::StepOf(Of of, std::size_t item) const
{
    // Throws for an acquisition without a step; the items passed in come from the missing lists,
    // which hold only those with one.
    return stepOf_.at(of == Of::Hits ? journals_.Hits()[item].acquisition : journals_.Waves()[item].acquisition);
}

// A waveform is held to its hit: when the hit is in a file, so must the waveform be, or told.
bool SoakBalance::AfterTheLastHeld(Of of, std::size_t item) const
{
    const Step& s = steps_[StepOf(of, item)];
    std::uint64_t order = OrderOf(of, item);
    if (of == Of::Waves) {
        // At or before the last waveform filed with its hit, the file had already got past this
        // one, so neither a kill nor a limit explains the gap.
        if (s.lastHeldWave && order <= *s.lastHeldWave)
            return false;
        const auto& wave = journals_.Waves()[item];
        if (wave.hit) {
            if (journals_.Hits()[*wave.hit].taken)
                return false;
            // The hit's order replaces the waveform's own. With lastHeld 40, a waveform sent as 45
            // whose missing hit was 39 is not after it; had the hit been 41, it would be.
            order = journals_.Hits()[*wave.hit].order;
        }
    }
    // When no file holds a hit of the acquisition, everything that gets this far counts as after.
    return !s.lastHeld || order > *s.lastHeld;
}

void SoakBalance::Excuse(Of of, const std::vector<std::size_t>& items, bool killed, bool limited,
                         SoakFigures::Sums& sums, std::vector<std::size_t>& unaccounted) const
{
    // Each item lands in exactly one place, and a kill goes before a limit when both apply, so the
    // sums stay exact.
    for (std::size_t item : items) {
        const bool after = AfterTheLastHeld(of, item);
        if (after && killed)
            ++sums.lostAtKill;
        else if (after && limited)
            ++sums.afterLimit;
        else
            unaccounted.push_back(item);
    }
}

void SoakBalance::Balance(Of of, SoakFigures::Sums& sums, std::vector<std::string>& failures)
{
    const char* what = of == Of::Hits ? "hits" : "waveforms";
    std::vector<std::size_t> unaccounted;
    // Pays the earliest of `items` with what is left of `told`.
    const auto pay = [&](std::uint64_t& told, std::vector<std::size_t>& items) {
        // The minimum keeps the erase within the list; what remains of `told` stays with the
        // caller for the next list.
        const std::size_t paid = static_cast<std::size_t>(std::min<std::uint64_t>(told, items.size()));
        told -= paid;
        sums.told += paid;
        items.erase(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(paid));
    };
    Left left;
    for (std::size_t i = 0; i < steps_.size(); ++i) {
        Step& s = steps_[i];
        std::uint64_t told = of == Of::Hits ? s.toldHits : s.toldWaves;
        // What the last acquisition's limit held for this one's files; gone with a program
        // killed before this one began, else told by this one's stop.
        if (!left.items.empty() && steps_[left.from].killed) {
            Excuse(of, left.items, true, false, sums, unaccounted);
            left.items.clear();
        }
        // The carried items are paid before this step's own, as they were sent earlier. Told 5,
        // with 3 carried and 4 own missing, pays all 3 and the first 2 own, leaving 2 for Excuse.
        pay(told, left.items);
        // Carried items still unpaid get no excuse from this step's limit or kill.
        unaccounted.insert(unaccounted.end(), left.items.begin(), left.items.end());
        left.items.clear();
        std::vector<std::size_t> own = of == Of::Hits ? s.missingHits : s.missingWaves;
        pay(told, own);
        if (told != 0)
            failures.push_back(journalNames_[s.id.journal] + " acquisition " + std::to_string(s.id.number) +
                               ": the program told of " + std::to_string(told) + " " + what +
                               " not written more than its files miss");
        // Judged only at the next step, whose count may still tell of them; `from` keeps the way
        // back to this step's killed flag.
        if (s.restarted) {
            left = {std::move(own), i};
            continue;
        }
        Excuse(of, own, s.killed, s.limited, sums, unaccounted);
    }
    // A restart that never began: its held ones were told when the series ended, or went with
    // a killed program.
    if (!left.items.empty())
        Excuse(of, left.items, steps_[left.from].killed, false, sums, unaccounted);
    // Added to, not set, because the same figures are passed in for every program; the message
    // below counts this one's alone.
    sums.unaccounted += unaccounted.size();
    if (!unaccounted.empty())
        failures.push_back(std::to_string(unaccounted.size()) + " " + what +
                           " sent are in no file and were not told as not written, nor sent after a limit or "
                           "the last one a killed program's file holds:" +
                           Where(of, unaccounted));
}

// Where they came from, to replay the failure: journal and acquisition, and up to a few of
// each acquisition's by the modules' clock (microseconds since its start) and sending order.
std::string SoakBalance::Where(Of of, const std::vector<std::size_t>& items) const
{
    constexpr std::size_t kShown = 6;
    std::map<SoakJournals::AcquisitionId, std::vector<std::pair<std::uint32_t, std::uint64_t>>> by;
    for (std::size_t item : items) {
        if (of == Of::Hits)
            by[journals_.Hits()[item].acquisition].push_back({journals_.Hits()[item].ticks, OrderOf(of, item)});
        else
            by[journals_.Waves()[item].acquisition].push_back({journals_.Waves()[item].ticks, OrderOf(of, item)});
    }
    std::string where;
    for (auto& [id, sent] : by) {
        const Step& s = steps_[stepOf_.at(id)];
        // Sorts by module time, then by sending order, so the few shown are the earliest: of 9
        // items, 6 are printed, followed by an ellipsis.
        std::sort(sent.begin(), sent.end());
        where += " " + journalNames_[id.journal] + " acquisition " + std::to_string(id.number) + ": " +
                 std::to_string(sent.size()) + " (sent at";
        for (std::size_t i = 0; i < std::min(sent.size(), kShown); ++i)
            where += " " + std::to_string(sent[i].first) + " µs/#" + std::to_string(sent[i].second);
        where += sent.size() > kShown ? " …" : "";
        where += "; the last its files hold #" + (s.lastHeld ? std::to_string(*s.lastHeld) : std::string("none"));
        where += std::string(s.restarted ? ", restarted at a limit" : "") + (s.limited ? ", ended by a limit" : "") +
                 (s.killed ? ", killed" : "") + ");";
    }
    return where;
}
