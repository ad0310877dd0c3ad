/*
 * Implements the interfaces the online windows read from, backed by public tables that a test
 * fills directly. The window asks for a row and gets a pointer into the table, so a table must not
 * be resized while a window still uses such a pointer. SetChannels gives the tables their size and
 * has to come before any row is filled. Some calls are recorded so that a test can check what was
 * asked for.
 */
#pragma once

#include "tests/main/graphs/TableHandlers.h"

#include "common/TagEvDataOut.h"
#include "main/graphs/IHistogramMaxima.h"
#include "main/graphs/IOnlineFrameHost.h"
#include "main/graphs/IOnlineKernel.h"

#include <map>
#include <vector>

// The kernel's storages as tables: rows of `channels` values, up to 61 rows. Conversions
// are simple enough to check by hand (dB: the value itself).
class TableOnlineKernel final : public IOnlineKernel {
public:
    // Row indexes run from 0 to 61. The getters do not check them.
    static constexpr std::uint32_t kRows = 62;

    explicit TableOnlineKernel(std::uint32_t channelCount = 3) { SetChannels(channelCount); }

    // Clears every table along with resizing it, so values set earlier are lost. With zero
    // channels the row tables still get one column, which keeps their pointers usable, while the
    // hits get no entry at all.
    void SetChannels(std::uint32_t n)
    {
        channels = n;
        const std::size_t size = std::size_t{kRows} * std::max<std::uint32_t>(n, 1);
        events.assign(size, 0);
        doubles.assign(size, 0);
        radio.assign(size, 0);
        gains.assign(size, 0);
        maxAmp.assign(size, 0);
        maxPoints.assign(size, POINT{0, 0});
        countPoints.assign(size, POINT{0, 0});
        hits.assign(n, {});
    }
    // Row r of the events.
    void SetEvents(std::uint32_t r, const std::vector<std::uint32_t>& v)
    {
        // Row r starts at element r x channels, so with 3 channels row 2 starts at element 6. A
        // vector longer than the channel count would run on into the next row.
        std::copy(v.begin(), v.end(), events.begin() + std::size_t{r} * channels);
    }

    std::uint32_t H_GetMaxChannel() const override { return channels; }
    std::uint16_t GetMaxServ() const override { return 2; }
    // All four pointers are written without a check, so none may be null.
    void D_GetAvgParam(std::uint32_t* c, std::uint32_t* m, std::uint32_t* x, std::uint32_t* k) override
    {
        *c = cycles, *m = mantissa, *x = measTime, *k = exponent;
    }
    // Setting nullRows makes the event counts unavailable. The other row getters ignore it.
    const std::uint32_t* D_GetAvgEvents(std::uint32_t r) override { return nullRows ? nullptr : events.data() + r * channels; }
    // The averages and the noise events share one table of doubles, so filling a row changes what
    // all of these getters return for it.
    const double* D_GetAvgAmp(std::uint32_t r) override { return Doubles(r); }
    const double* D_GetAvgEnergy(std::uint32_t r) override { return Doubles(r); }
    const double* D_GetAvgDuration(std::uint32_t r) override { return Doubles(r); }
    const double* D_GetAvgRiseTime(std::uint32_t r) override { return Doubles(r); }
    const double* D_GetAvgTig(std::uint32_t r) override { return Doubles(r); }
    const double* D_GetNoiseEvents(std::uint32_t r) override { return Doubles(r); }
    // Thresholds come from the same table as the events, so SetEvents sets both.
    const std::uint32_t* D_GetAvgThresh(std::uint32_t r) override { return events.data() + r * channels; }
    const std::int32_t* D_GetAvgGain(std::uint32_t r) override { return gains.data() + r * channels; }
    const std::int16_t* D_GetMaxAmp(std::uint32_t r) override { return maxAmp.data() + r * channels; }
    const POINT* D_GetMaxMaxAmp(std::uint32_t r) override { return maxPoints.data() + r * channels; }
    const POINT* D_GetMaxCount(std::uint32_t r) override { return countPoints.data() + r * channels; }
    // Keeps the input asked for, so a test can see which one a window reads. It is 99 until the
    // first call.
    const double* D_GetAvgParamet(std::uint32_t r, std::uint32_t input) override
    {
        lastInput = input;
        return Doubles(r);
    }
    const std::uint32_t* D_GetAvgRadioPar(std::uint32_t r, int) override { return radio.data() + r * channels; }
    // Rows here are two values wide, as GetMaxServ says, not one per channel. They lie over the
    // gain table, so with 3 channels row 3 starts at the same element as gain row 2.
    const std::int32_t* D_GetServData(std::uint32_t r) override { return gains.data() + r * 2; }
    const std::uint32_t* D_GetAvgIntervalNo(std::uint32_t) override { return nullptr; }
    // Records the interval and history flag of each call, and adds an offset that a test can set
    // to see that the conversion was used.
    double Calc_Amp_dB(double v, std::uint32_t, std::int32_t interval, int history) const override
    {
        ampCalls.emplace_back(interval, history);
        return v + ampOffset;
    }
    double Calc_Ener_dB(double v, std::uint32_t, std::int32_t, int) const override { return v; }
    double Calc_Param(double v, std::uint32_t, std::uint32_t) const override { return v; }
    // Doubling makes a converted value differ from the raw one.
    int Calc_Serv(int v, std::uint32_t) const override { return v * 2; }
    std::uint32_t tolmar_get_hard_version() const override { return hardVersion; }
    void H_GetParName(std::string* text, std::uint32_t input) const override { *text = "Load " + std::to_string(input); }
    POINT H_GetParScale(std::uint32_t, std::uint32_t) const override { return {-5, 50}; }
    // A channel without hits and a channel number past the end both give a null pointer and a
    // count of 0.
    const TAG_EV_DATA_OUT* D_GetEvData(std::uint32_t channel, std::uint32_t* count) const override
    {
        *count = channel < hits.size() ? static_cast<std::uint32_t>(hits[channel].size()) : 0;
        return *count ? hits[channel].data() : nullptr;
    }
    // Amplitudes are hundredths of a decibel.
    double Calc_Exact_Amp_dB(double v, std::uint32_t, std::int32_t) const override { return v / 100; }
    std::int32_t Calc_Amp_mkV(std::int16_t v, std::uint32_t, std::int32_t) const override { return v; }
    double Calc_Exact_Ener_dB(double v, std::uint32_t, std::int32_t) const override { return v; }
    double Calc_Exact_Ener_MARSE(double v, std::uint32_t, std::int32_t) const override { return v; }
    double ConvertEnergy(const TAG_EV_DATA_OUT* hit) const override { return hit->energy[0]; }
    std::uint32_t H_GetChannelThresh(std::int32_t) const override { return 100; }

    std::uint32_t channels = 0;
    std::uint32_t cycles = 5;
    std::uint32_t mantissa = 1;
    std::uint32_t measTime = 100;
    std::uint32_t exponent = 0;
    std::uint32_t hardVersion = 0;
    bool nullRows = false;
    std::uint32_t lastInput = 99;
    std::vector<std::uint32_t> events;
    std::vector<double> doubles;
    std::vector<std::uint32_t> radio;
    std::vector<std::int32_t> gains;
    std::vector<std::int16_t> maxAmp;
    std::vector<POINT> maxPoints;
    std::vector<POINT> countPoints;
    double ampOffset = 0;
    std::vector<std::vector<TAG_EV_DATA_OUT>> hits;
    // Mutable because the conversion that fills it is const.
    mutable std::vector<std::pair<std::int32_t, int>> ampCalls;

private:
    const double* Doubles(std::uint32_t r) { return doubles.data() + r * channels; }
};

class RecordingFrameHost final : public IOnlineFrameHost {
public:
    void SetOscCountText(std::int32_t count) override { counts.push_back(count); }
    std::vector<std::int32_t> counts;
};

class TableMaxima final : public IHistogramMaxima {
public:
    // A parameter missing from the chosen table gives 0, which the histogram window takes as no
    // maximum.
    std::int32_t HistogramMaximum(bool second, int parameter) const override
    {
        const auto& table = second ? secondTable : firstTable;
        const auto it = table.find(parameter);
        return it == table.end() ? 0 : it->second;
    }
    std::map<int, std::int32_t> firstTable;
    std::map<int, std::int32_t> secondTable;
};
