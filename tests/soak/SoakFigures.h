#pragma once

#include <cstdint>

// Where the hits and waveforms the modules sent went, for one soak run or many: each sent one
// lands in exactly one of these (or breaks the rule, and the run fails).
struct SoakFigures {
    struct Sums {
        std::uint64_t sent = 0;
        std::uint64_t inFiles = 0;
        std::uint64_t told = 0;       // told as not written (or lost on the way)
        std::uint64_t lostAtKill = 0; // sent after the last one the file holds, the program killed
        std::uint64_t afterLimit = 0; // sent after the limit that ended the measurement without restart
        std::uint64_t unaccounted = 0;

        void Add(const Sums& o)
        {
            sent += o.sent;
            inFiles += o.inFiles;
            told += o.told;
            lostAtKill += o.lostAtKill;
            afterLimit += o.afterLimit;
            unaccounted += o.unaccounted;
        }
        bool Exact() const { return inFiles + told + lostAtKill + afterLimit + unaccounted == sent; }
    };

    Sums hits;
    Sums waves;
    std::uint64_t dataFiles = 0;
    std::uint64_t groupFiles = 0; // compared with the batch locator

    void Add(const SoakFigures& o)
    {
        hits.Add(o.hits);
        waves.Add(o.waves);
        dataFiles += o.dataFiles;
        groupFiles += o.groupFiles;
    }
};
