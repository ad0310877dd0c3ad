#pragma once

#include "main/calibration/ICalibrKernel.h"

#include <map>

// A kernel whose amplitude code is the amplitude in dB and whose energy code is the energy
// in dB; noise statistics per channel as the test sets them.
class FakeCalibrKernel : public ICalibrKernel {
public:
    struct Noise {
        float asl, std;
    };
    bool GetNoiseStatistics(std::uint32_t channel, std::uint16_t seconds, float* asl, float* std) override
    {
        asked.push_back(seconds);
        const auto it = noise.find(channel);
        if (it == noise.end())
            return false;
        *asl = it->second.asl;
        *std = it->second.std;
        return true;
    }
    double Calc_Exact_Amp_dB(double value, std::uint32_t, std::int32_t) const override { return value; }
    double Calc_Exact_Ener_dB(double value, std::uint32_t, std::int32_t) const override { return value; }
    double ConvertEnergy(const TAG_EV_DATA_OUT* hit) const override { return hit->energy[0]; }

    std::map<std::uint32_t, Noise> noise;
    std::vector<std::uint16_t> asked;
};
