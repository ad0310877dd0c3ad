// Records the spectra or the maps of the test tables as the code computes them now:
//   record_analysis_references spectra FILE
//   record_analysis_references maps FILE
// The files go under tests/wave/analysis/data and are committed before the computation is
// changed, so that the tests hold the new code to today's results.
#include "tests/wave/analysis/RecordedMapCases.h"
#include "tests/wave/analysis/RecordedSpectrumCases.h"

#include <cstdio>
#include <fstream>
#include <iomanip>
#include <string>

namespace {

void RecordSpectra(std::ostream& os)
{
    os << "# Spectra of the frames in RecordedSpectrumCases.h: bin count, largest stored value,\n"
          "# interval measures, block sums of the stored bins, picked bins.\n";
    WorkPair work;
    for (const recorded::SpectrumCase& c : recorded::SpectrumCases())
        recorded::WriteSpectrumDigest(os, c.name, recorded::ComputeSpectrumDigest(c, work));
}

void RecordMaps(std::ostream& os)
{
    os << "# Maps of the frames in RecordedMapCases.h: grid, largest cell, row sums,\n"
          "# column-block sums, picked cells.\n";
    for (const recorded::MapCase& c : recorded::Cases()) {
        TfMap map;
        const TfMapInfo info = recorded::Compute(c, recorded::Samples(c), map);
        const recorded::MapDigest d = recorded::Digest(map, info);
        os << std::setprecision(17) << "case " << c.name << '\n';
        os << "grid " << d.lines << ' ' << d.freqStep << ' ' << d.columns << ' ' << d.rowOffset << ' '
           << std::setprecision(9) << d.max << '\n' << std::setprecision(17);
        recorded::WriteList(os, "rows", d.rowSums.data(), d.rowSums.size());
        os << "blocks " << d.blockWidth << ' ';
        recorded::WriteList(os, "", d.blockSums.data(), d.blockSums.size());
        os << "cells " << d.cells.size() << std::setprecision(9);
        for (const recorded::Cell& cell : d.cells)
            os << ' ' << cell.row << ' ' << cell.column << ' ' << cell.value;
        os << '\n';
    }
}

} // namespace

int main(int argc, char** argv)
{
    const std::string what = argc == 3 ? argv[1] : "";
    if (what != "spectra" && what != "maps") {
        std::fprintf(stderr, "usage: %s spectra|maps FILE\n", argv[0]);
        return 2;
    }
    std::ofstream file(argv[2]);
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    if (what == "spectra")
        RecordSpectra(file);
    else
        RecordMaps(file);
    file.close();
    if (!file) {
        std::fprintf(stderr, "writing %s failed\n", argv[2]);
        return 1;
    }
    return 0;
}
