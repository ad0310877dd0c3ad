/*
 * Searches for the thickness, distance and start time at which the computed dispersion curves pass
 * over the most strong cells of a time-frequency map. BuildGrid checks the settings and turns them
 * into a search grid, Run sets the curves to the largest thickness, and BuildMask reduces the map
 * to strong and weak cells for each mode. ScoreMode then adds the hits of each mode into one
 * shared score array, from which PickBest takes the maximum. The array holds no coordinates, so
 * ScoreMode and PickBest must step through thickness and distance in exactly the same way.
 */
#include "wave/analysis/ModeRecognizer.h"

#include "common/RoundToInt.h"
#include "wave/analysis/KembraStrings.h"
#include "wave/analysis/DispersionCalculator.h"

#include <algorithm>
#include <cmath>

namespace {

// Refusals are shown to the operator as they stand, so they come from the string table.
const std::string& Text(std::uint32_t id) { return kembraStrings().get(id); }

// The values also enter the percentage in ScoreMode: 0 puts A0 in the first half of the progress
// and 1 puts S0 in the second half when both are searched.
constexpr int kModeA0 = 0;
constexpr int kModeS0 = 1;

// Half away from zero, like RoundToInt, over the range of start times and columns.
double RoundHalfAway(double x)
{
    // The result stays a double, so the far-out times LatestStart may try need no conversion to 32
    // bits.
    return x >= 0.0 ? std::floor(x + 0.5) : std::ceil(x - 0.5);
}

// scores[j] += mask[first + (j - j0) * step] for j in [j0, j1) while the column lies in the
// row; the integer form of the general loop.
void AddStrided(std::int32_t* scores, std::int64_t j0, std::int64_t j1, const std::uint8_t* maskRow,
                std::size_t columns, double first, std::int64_t step)
{
    // Columns only grow from here, so a first column past the end means that nothing in the row
    // can be hit.
    if (first < 0.0 || first >= static_cast<double>(columns))
        return;
    const auto start = static_cast<std::int64_t>(first);
    // Number of strides that stay in the row. With 10 columns, start 3 and step 2 it is (10 - 1 -
    // 3) / 2 + 1 = 4, for columns 3, 5, 7 and 9.
    const std::int64_t fit = (static_cast<std::int64_t>(columns) - 1 - start) / step + 1;
    const std::int64_t end = std::min(j1, j0 + fit);
    const std::uint8_t* cell = maskRow + start;
    for (std::int64_t j = j0; j < end; ++j, cell += step)
        scores[j] += *cell;
}

std::int64_t StepCount(double from, double to, double stepPercent)
{
    // Steps are percentages, so the count comes from logarithms: from 100 to 120 by 10 % gives
    // trunc(1.91) + 1 = 2, the values 100 and 110. The callers first make sure that from and
    // stepPercent are positive and that to is not below from.
    return static_cast<std::int64_t>(std::trunc(std::log(to / from) /
                                                 std::log(1.0 + 0.01 * stepPercent))) + 1;
}

std::string CheckStartTimes(const LambSearchSettings& s, const LambFrame& frame,
                            LambSearchGrid& grid)
{
    if (s.useT0) {
        grid.t0min = s.T0min;
        grid.t0max = s.T0max;
    } else {
        // +-10 % around the located time, ordered whatever its sign.
        const double a = frame.aeTime;
        // A located time of -100 gives -110 to -90; without the swap of factors the range would be
        // reversed and refused below.
        grid.t0min = RoundToInt(a >= 0 ? 0.9 * a : 1.1 * a);
        grid.t0max = RoundToInt(a >= 0 ? 1.1 * a : 0.9 * a);
    }
    if (s.T0res < 1)
        return Text(38000);
    if (grid.t0min > grid.t0max)
        return Text(38001);
    grid.t0step = s.T0res;
    // The end of the range is not counted: 0 to 100 in steps of 10 gives ten start times, 0 to 90.
    grid.nT0 = (grid.t0max - grid.t0min) / grid.t0step;
    return {};
}

std::string CheckDistances(const LambSearchSettings& s, const LambFrame& frame,
                           LambSearchGrid& grid)
{
    // Distances are held in micrometres, so that dividing by a velocity in m/s gives microseconds,
    // the unit of the start times.
    if (s.useL) {
        grid.lmin = 1000.0 * s.Lmin;
        grid.lmax = 1000.0 * s.Lmax;
    } else {
        // +-100 mm around the located distance.
        grid.lmin = 1000.0 * frame.aeDistance - 100000.0;
        grid.lmax = 1000.0 * frame.aeDistance + 100000.0;
    }
    // Written as a negated comparison so that NaN is refused too. Zero must not pass, because
    // StepCount divides by this value and the percentage steps would never leave it.
    if (!(grid.lmin > 0.0)) {
        return s.useL ? Text(38002)
                      : Text(38003);
    }
    // Infinity would pass the comparison, so it needs its own test; the step count could not be
    // converted to an integer.
    if (!(grid.lmax >= grid.lmin) || !std::isfinite(grid.lmax))
        return Text(38004);
    if (!(s.Lres > 0.0) || !std::isfinite(s.Lres))
        return Text(38005);
    grid.lstep = s.Lres;
    grid.nL = StepCount(grid.lmin, grid.lmax, grid.lstep);
    return {};
}

std::string CheckThicknesses(const LambSearchSettings& s, LambSearchGrid& grid)
{
    // The thickness range follows the same rules as the distance range, since it is also stepped
    // by percentages.
    if (!(s.Dmin > 0.0) || !std::isfinite(s.Dmin))
        return Text(38006);
    if (!(s.Dmax >= s.Dmin) || !std::isfinite(s.Dmax))
        return Text(38007);
    if (!(s.Dres > 0.0) || !std::isfinite(s.Dres))
        return Text(38008);
    grid.dmin = s.Dmin;
    grid.dmax = s.Dmax;
    grid.dstep = s.Dres;
    grid.nD = StepCount(grid.dmin, grid.dmax, grid.dstep);
    return {};
}

std::string CheckMapGrid(const LambSearchSettings& s, const LambMap& map,
                         const LambFrame& frame, LambSearchGrid& grid)
{
    if (map.type == LambMap::kChoiWilliams) {
        // The resolution is a divisor just below.
        if (map.timeResolutionCW == 0)
            return Text(38009);
        grid.columnsPerUs = 1.0 / map.timeResolutionCW;
        grid.columnLimit = map.cwColumns;
    } else {
        if (!(frame.durationUs > 0.0) || !std::isfinite(frame.durationUs))
            return Text(38010);
        grid.columnsPerUs = frame.samples / frame.durationUs;
        grid.columnLimit = frame.samples;
    }
    // The narrowest limit holds, so a column below columnLimit can be read from every row of the
    // map view.
    grid.columnLimit = std::min<std::int64_t>({grid.columnLimit, map.view.pitch,
                                               TfMapView::kDefaultPitch});
    if (grid.columnLimit <= 0)
        return Text(38011);

    if (s.useF) {
        // The frequency limits become indexes of 2 kHz entries, so 101 kHz gives entry 50.
        grid.kmin = static_cast<std::int32_t>(std::trunc(0.5 * s.Fmin));
        grid.kmax = static_cast<std::int32_t>(std::trunc(0.5 * s.Fmax));
    } else {
        grid.kmin = 0;
        // Half the sampling rate is the Nyquist frequency and half of that its entry: 2000 kHz
        // gives 500.
        grid.kmax = RoundToInt(0.25 * frame.rateKHz);
    }
    // Entries of 2 kHz up to the map's top: the Nyquist frequency, or the top line of a
    // wavelet map.
    grid.entries = map.type == LambMap::kWavelet ? 0.5 * map.maxSpectrum : 0.25 * frame.rateKHz;
    if (!(grid.entries > 0.0))
        return Text(38012);
    // Converts an entry to a map row: 1000 rows over 500 entries make 2 rows per entry, so entry
    // 30 falls on row 60.
    grid.rowsPerEntry = map.view.rows / grid.entries;
    return {};
}

}  // namespace

ModeRecognizer::ModeRecognizer(DispersionCalculator& dispersion) : m_dispersion(dispersion) {}

std::string ModeRecognizer::BuildGrid(const LambSearchSettings& settings, const LambMap& map,
                                      const LambFrame& frame, LambSearchGrid& grid)
{
    grid = {};
    if (!settings.useA0 && !settings.useS0)
        return Text(26);
    if (!map.view.valid())
        return Text(38013);
    if (!(frame.rateKHz > 0.0) || !std::isfinite(frame.rateKHz))
        return Text(38014);
    if (frame.samples <= 0)
        return Text(38015);
    // The first failed check supplies the message and the later ones are not run.
    std::string error = CheckStartTimes(settings, frame, grid);
    if (error.empty())
        error = CheckDistances(settings, frame, grid);
    if (error.empty())
        error = CheckThicknesses(settings, grid);
    if (error.empty())
        error = CheckMapGrid(settings, map, frame, grid);
    if (!error.empty())
        return error;
    // The product is formed in floating point because the three counts could overflow an integer
    // before the limit is tested. Run relies on this limit when it sizes the score array.
    const double entries = static_cast<double>(grid.nD) * static_cast<double>(grid.nL) *
                           static_cast<double>(grid.nT0);
    if (!(entries <= static_cast<double>(kMaxScoreEntries)))
        return Text(38016);
    return {};
}

bool ModeRecognizer::SetThickness(double thickness)
{
    // When a setter is installed it does the whole change, and its answer is passed on.
    if (m_setThickness)
        return m_setThickness(thickness);
    const double previous = m_dispersion.Settings().d;
    m_dispersion.Settings().d = thickness;
    if (m_dispersion.Recalculate())
        return true;
    // A failed calculation puts the old thickness back, so the settings do not name a thickness
    // that could not be computed.
    m_dispersion.Settings().d = previous;
    return false;
}

ModeRecognizer::Outcome ModeRecognizer::RecognizeModes(const LambSearchSettings& settings,
                                                       const LambMap& map,
                                                       const LambFrame& frame,
                                                       LambRecognition& result,
                                                       RecognitionProgress* progress)
{
    return Run(settings, map, frame, result, progress, false);
}

ModeRecognizer::Outcome ModeRecognizer::RecognizeModesBatch(const LambSearchSettings& settings,
                                                            const LambMap& map,
                                                            const LambFrame& frame,
                                                            LambRecognition& result,
                                                            RecognitionProgress* progress)
{
    m_lastError.clear();
    // A frame without the located time or distance the search would be centred on.
    if ((!settings.useT0 && frame.aeTime == 0) ||
        (!settings.useL && 1000.0 * frame.aeDistance - 100000.0 <= -100000.0)) {
        // The distance test is true exactly when the located distance is zero or negative, as 1000
        // * 0 - 100000 = -100000. A distance of 50 mm passes it but is refused in BuildGrid, since
        // its range would start at -50 mm.
        result = {};
        return Outcome::Skipped;
    }
    const Outcome outcome = Run(settings, map, frame, result, progress, true);
    // A refused frame must not keep the values of an earlier one. The interactive search, in
    // contrast, leaves the caller's result untouched on refusal.
    if (outcome == Outcome::Refused)
        result = {};
    return outcome;
}

ModeRecognizer::Outcome ModeRecognizer::Run(const LambSearchSettings& settings,
                                            const LambMap& map, const LambFrame& frame,
                                            LambRecognition& result,
                                            RecognitionProgress* progress, bool batch)
{
    // Cleared before the checks, so a refused or cancelled run reports no score from the run
    // before.
    m_bestScore = 0;
    LambSearchGrid grid;
    m_lastError = BuildGrid(settings, map, frame, grid);
    if (!m_lastError.empty())
        return Outcome::Refused;
    // The curves of the largest thickness serve every trial thickness.
    if (m_dispersion.Settings().d != grid.dmax && !SetThickness(grid.dmax)) {
        m_lastError = m_dispersion.LastError();
        return Outcome::Refused;
    }

    // The score of thickness i, distance l and start time j lies at (i * nL + l) * nT0 + j. The
    // array is zeroed once, so the second mode adds to the first.
    m_pRecogScores.assign(static_cast<std::size_t>(grid.nD * grid.nL * grid.nT0), 0);
    std::vector<std::uint8_t> maskA0, maskS0;
    const bool both = settings.useA0 && settings.useS0;
    m_lastPercent = 0;
    // A batch run counts thickness steps, twice as many for two modes, while an interactive run
    // counts percent.
    if (progress)
        progress->Begin(batch ? static_cast<int>(grid.nD * (both ? 2 : 1)) : 100);
    // Each mode has its own threshold in percent of the map's maximum, hence its own mask.
    if (settings.useA0)
        BuildMask(map, grid, map.maxValue * 0.01 * settings.A0, maskA0);
    if (settings.useS0)
        BuildMask(map, grid, map.maxValue * 0.01 * settings.S0, maskS0);

    int batchSteps = 0;
    bool finished = true;
    if (settings.useA0)
        finished = ScoreMode(kModeA0, both, grid, maskA0, progress, batch, batchSteps);
    if (finished && settings.useS0)
        finished = ScoreMode(kModeS0, both, grid, maskS0, progress, batch, batchSteps);
    if (finished) {
        // Reached only when all modes were scored, so a cancelled search does not offer a result
        // from partial scores.
        PickBest(grid, result);
        // Show the curves of the recognised thickness (interactive search only).
        if (!batch && result.m_dRecogThickness > 0.0)
            SetThickness(result.m_dRecogThickness);
    }
    m_pRecogScores = {};
    return finished ? Outcome::Done : Outcome::Cancelled;
}

void ModeRecognizer::BuildMask(const LambMap& map, const LambSearchGrid& grid, double level,
                               std::vector<std::uint8_t>& mask) const
{
    // The mask is packed to columnLimit cells per row, not to the map's pitch, and ScoreMode must
    // index it with the same width.
    const auto columns = static_cast<std::size_t>(grid.columnLimit);
    mask.assign(static_cast<std::size_t>(map.view.rows) * columns, 0);
    for (int r = 0; r < map.view.rows; ++r) {
        for (std::size_t c = 0; c < columns; ++c) {
            if (map.view.at(r, static_cast<int>(c)) >= level)
                mask[static_cast<std::size_t>(r) * columns + c] = 1;
        }
    }
}

std::int64_t ModeRecognizer::LatestStart(const LambSearchGrid& grid, std::int64_t tau) const
{
    // The latest whole start time whose arrival column RoundToInt((t0 + tau) * s) is still
    // a column of the map.
    const double s = grid.columnsPerUs;
    const double limit = static_cast<double>(grid.columnLimit);
    const auto column = [s, tau](std::int64_t t) {
        return RoundHalfAway(static_cast<double>(t + tau) * s);
    };
    // A column rounds to below limit while (t + tau) * s < limit - 0.5. With limit 100, s 2 and
    // tau 10 the bound is 39.75, so t is 39, which arrives in column 98; 40 would arrive in column
    // 100. The clamp keeps the conversion to an integer defined.
    const double bound = std::clamp((limit - 0.5) / s - static_cast<double>(tau), -1e15, 1e15);
    auto t = static_cast<std::int64_t>(std::ceil(bound)) - 1;
    // The division may be off by a rounding error, so the result is checked against the real
    // column function and moved by a few steps at most.
    for (int n = 0; n < 4 && column(t) >= limit; ++n)
        --t;
    for (int n = 0; n < 4 && column(t + 1) < limit; ++n)
        ++t;
    return t;
}

bool ModeRecognizer::ScoreMode(int mode, bool bothModes, const LambSearchGrid& grid,
                               const std::vector<std::uint8_t>& mask,
                               RecognitionProgress* progress, bool batch, int& batchSteps)
{
    const auto& curve = m_dispersion.GetModeCurve(mode == kModeS0 ? 1 : 0, 0);
    const std::int64_t b = bothModes ? 1 : 0;
    const auto columns = static_cast<std::size_t>(grid.columnLimit);
    // Both limits are inclusive: the last entry of the map, or the upper frequency limit if that
    // is lower.
    const std::int32_t lastEntry = std::min(RoundToInt(grid.entries) - 1, grid.kmax);
    // When a start-time step is a whole number of columns (1 us at 2 MHz: 2 columns) the
    // columns of successive start times are exact integer steps.
    const double columnStep = grid.t0step * grid.columnsPerUs;
    // Zero selects the general loop, for steps that are fractional, below one column or very
    // large.
    const std::int64_t wholeColumnStep =
        columnStep >= 1.0 && columnStep < 65536.0 && columnStep == std::floor(columnStep)
            ? static_cast<std::int64_t>(columnStep) : 0;

    double d = grid.dmin;
    // Each trial is the previous one enlarged by dstep percent, and dmax itself is not tried. The
    // test on nD keeps the index inside the score array should rounding allow one more step.
    for (std::int64_t i = 0; d < grid.dmax && i < grid.nD; ++i, d = d * (100.0 + grid.dstep) * 0.01) {
        if (progress && batch) {
            progress->SetPos(++batchSteps);
        } else if (progress) {
            // With both modes and 10 thicknesses, A0 ends at 1000 / 20 = 50 and S0 begins at 1100
            // / 20 = 55.
            const auto percent = static_cast<int>((100 * mode * b * grid.nD + 100 * (i + 1)) /
                                                  ((b + 1) * grid.nD));
            if (percent != m_lastPercent) {
                m_lastPercent = percent;
                progress->SetPos(percent);
            }
        }
        // Plate velocities depend on frequency times thickness, so a thinner plate reads the curve
        // of dmax at a proportionally lower entry: for d 2 and dmax 4, entry 100 is read at 50.
        const double ratio = d / grid.dmax;
        double L = grid.lmin;
        for (std::int64_t l = 0; L < grid.lmax && l < grid.nL; ++l, L = L * (100.0 + grid.lstep) * 0.01) {
            std::int32_t* scores = m_pRecogScores.data() + (i * grid.nL + l) * grid.nT0;
            for (std::int32_t k = std::max(grid.kmin, 0); k <= lastEntry; ++k) {
                // Curve entries at or above 500 lie beyond 998 kHz: no value, not counted.
                const std::int32_t index = RoundToInt(k * ratio);
                if (index < 0 || index >= DispersionCalculator::kEntries)
                    continue;
                const std::int32_t v = curve[static_cast<std::size_t>(index)];
                // A velocity of zero or less marks an entry without a usable value, and it would
                // also spoil the division that follows.
                if (v <= 0)
                    continue;
                // Travel time in whole microseconds: 1 m is 1,000,000, which at 5000 m/s gives
                // 200.
                const auto tau = static_cast<std::int64_t>(std::trunc(L / v));
                const std::int64_t tlast = LatestStart(grid, tau);
                // No start time in the range would arrive within the map.
                if (grid.t0min > tlast || grid.t0max < -tau)
                    continue;
                // Start times before -tau would arrive ahead of column 0 and those after tlast
                // beyond the last column, so both ends are cut.
                const std::int64_t ts = std::max(grid.t0min, -tau);
                const std::int64_t te = std::min(grid.t0max, tlast);
                const auto row = static_cast<std::int64_t>(std::trunc(k * grid.rowsPerEntry));
                if (row < 0 || static_cast<std::size_t>(row) * columns >= mask.size())
                    continue;
                // j1 is exclusive. For an uncut range it equals nT0, so the additions stay within
                // this distance's part of the array.
                const std::int64_t j0 = (ts - grid.t0min) / grid.t0step;
                const std::int64_t j1 = (te - grid.t0min) / grid.t0step;
                if (j1 <= j0)
                    continue;
                // The flag can only change while the progress window handles its events,
                // so asking once before the additions of an entry is asking before each.
                if (!batch && progress && progress->StopRequested())
                    return false;
                const std::uint8_t* maskRow = &mask[static_cast<std::size_t>(row) * columns];
                // The column of each start time is computed, not accumulated: adding a
                // truncated T * s would stall below one column per step (T * s < 1, as
                // with 1 us steps on maps of fewer columns than microseconds) and drift
                // otherwise. Where T * s is whole both give the same columns.
                if (wholeColumnStep > 0) {
                    // Only the first column needs rounding here; the later ones follow by whole
                    // steps.
                    AddStrided(scores, j0, j1, maskRow, columns,
                               RoundHalfAway(static_cast<double>(ts + tau) * grid.columnsPerUs),
                               wholeColumnStep);
                    continue;
                }
                for (std::int64_t j = j0; j < j1; ++j) {
                    const double t = static_cast<double>(ts + tau + (j - j0) * grid.t0step);
                    const double col = RoundHalfAway(t * grid.columnsPerUs);
                    // Columns do not decrease with j, so the first one past the end finishes the
                    // entry.
                    if (col < 0.0 || col >= static_cast<double>(columns))
                        break;
                    scores[j] += maskRow[static_cast<std::size_t>(col)];
                }
            }
        }
    }
    return true;
}

bool ModeRecognizer::PickBest(const LambSearchGrid& grid, LambRecognition& result)
{
    // The first strictly better score wins: among equals the smallest thickness, then
    // distance, then start time.
    std::int32_t best = 0;
    // Thickness and distance are rebuilt by the same repeated multiplication as in ScoreMode. A
    // closed formula could round differently and report values that were not the ones scored.
    double d = grid.dmin;
    for (std::int64_t i = 0; d < grid.dmax && i < grid.nD; ++i, d = d * (100.0 + grid.dstep) * 0.01) {
        double L = grid.lmin;
        for (std::int64_t l = 0; L < grid.lmax && l < grid.nL; ++l, L = L * (100.0 + grid.lstep) * 0.01) {
            const std::int32_t* scores = m_pRecogScores.data() + (i * grid.nL + l) * grid.nT0;
            for (std::int64_t j = 0; j < grid.nT0; ++j) {
                // As best starts at 0, a search without a single hit leaves result as it was and
                // the function returns false.
                if (scores[j] > best) {
                    best = scores[j];
                    result.m_dRecogDistance = L;
                    result.m_nRecogT0 = static_cast<std::int32_t>(grid.t0min + j * grid.t0step);
                    result.m_dRecogThickness = d;
                }
            }
        }
    }
    m_bestScore = best;
    return best > 0;
}
