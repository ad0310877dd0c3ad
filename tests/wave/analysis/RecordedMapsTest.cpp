// Maps of a table of frames (every map kind, several sizes, rates and resolutions) against
// the digests recorded in data/recorded-maps.txt before their storage and the Choi-Williams
// lag sums were reworked: the maps must stay the same to float rounding.
#include "RecordedFile.h"
#include "RecordedMapCases.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>

namespace {

using recorded::MapCase;
using recorded::MapDigest;

std::map<std::string, MapDigest> ReadRecorded()
{
    std::ifstream file(std::string(AE_SOURCE_DIR) + "/tests/wave/analysis/data/recorded-maps.txt");
    std::map<std::string, MapDigest> digests;
    recorded::ReadRecordedLines(file, [&digests](const std::string& name, const std::string& key, std::istream& in) {
        MapDigest& d = digests[name];
        std::size_t count = 0;
        if (key == "grid") {
            in >> d.lines >> d.freqStep >> d.columns >> d.rowOffset >> d.max;
        } else if (key == "rows") {
            recorded::ReadList(in, d.rowSums);
        } else if (key == "blocks") {
            in >> d.blockWidth;
            recorded::ReadList(in, d.blockSums);
        } else if (key == "cells") {
            in >> count;
            d.cells.resize(count);
            for (recorded::Cell& c : d.cells)
                in >> c.row >> c.column >> c.value;
        }
    });
    return digests;
}

const std::map<std::string, MapDigest>& Recorded()
{
    static const std::map<std::string, MapDigest> digests = ReadRecorded();
    return digests;
}

class RecordedMaps : public ::testing::TestWithParam<MapCase> {};

TEST_P(RecordedMaps, EqualTheRecordedMapToFloatRounding)
{
    const MapCase& c = GetParam();
    const auto found = Recorded().find(c.name);
    ASSERT_NE(found, Recorded().end()) << "no recorded map for " << c.name;
    const MapDigest& want = found->second;

    TfMap map;
    const TfMapInfo info = recorded::Compute(c, recorded::Samples(c), map);
    ASSERT_TRUE(info.ok()) << info.refusal;
    const MapDigest got = recorded::Digest(map, info);

    EXPECT_EQ(got.lines, want.lines);
    EXPECT_EQ(got.freqStep, want.freqStep);
    EXPECT_EQ(got.columns, want.columns);
    EXPECT_EQ(got.rowOffset, want.rowOffset);
    ASSERT_GT(want.max, 0.0f);
    // A cell may move by a few float roundings of the largest cell; a sum by as many as it
    // has cells.
    const double cellTolerance = 4e-6 * want.max;
    const double sumTolerance = cellTolerance * std::sqrt(static_cast<double>(want.columns)) * 4.0;
    EXPECT_NEAR(got.max, want.max, cellTolerance);

    ASSERT_EQ(got.rowSums.size(), want.rowSums.size());
    for (std::size_t r = 0; r < want.rowSums.size(); ++r)
        ASSERT_NEAR(got.rowSums[r], want.rowSums[r], sumTolerance) << "row " << r;
    ASSERT_EQ(got.blockWidth, want.blockWidth);
    ASSERT_EQ(got.blockSums.size(), want.blockSums.size());
    const double blockTolerance = sumTolerance * std::sqrt(static_cast<double>(want.lines));
    for (std::size_t b = 0; b < want.blockSums.size(); ++b)
        ASSERT_NEAR(got.blockSums[b], want.blockSums[b], blockTolerance) << "block " << b;
    ASSERT_EQ(got.cells.size(), want.cells.size());
    std::size_t nonZero = 0;
    for (std::size_t k = 0; k < want.cells.size(); ++k) {
        ASSERT_EQ(got.cells[k].row, want.cells[k].row);
        ASSERT_EQ(got.cells[k].column, want.cells[k].column);
        ASSERT_NEAR(got.cells[k].value, want.cells[k].value, cellTolerance)
            << "row " << want.cells[k].row << " column " << want.cells[k].column;
        nonZero += want.cells[k].value != 0.0f;
    }
    // The picked cells must say something about the map, not only about its empty parts.
    EXPECT_GT(nonZero, want.cells.size() / 10);
}

INSTANTIATE_TEST_SUITE_P(Table, RecordedMaps, ::testing::ValuesIn(recorded::Cases()),
                         recorded::CaseName());

} // namespace
