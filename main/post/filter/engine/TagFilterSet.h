#pragma once

#include "common/TagFilterCond.h"
#include "main/location/TagPulsePack.h"

#include <cstddef>
#include <cstdint>

// Codes of the formula band: the relation of A to the band, the function of B and the
// operator of the second term.
namespace formula_code {
inline constexpr std::int32_t kInside = 69;       // "="
inline constexpr std::int32_t kAbove = 70;        // ">"
inline constexpr std::int32_t kNotBelow = 71;     // ">="
inline constexpr std::int32_t kBelow = 72;        // "<"
inline constexpr std::int32_t kNotAbove = 73;     // "<="
inline constexpr std::int32_t kItself = 74;       // "*"
inline constexpr std::int32_t kInverse = 75;      // "/"
inline constexpr std::int32_t kLog10 = 76;        // "lg"
inline constexpr std::int32_t kLn = 77;           // "ln"
inline constexpr std::int32_t kExp = 78;          // "exp"
inline constexpr std::int32_t kPlus = 79;         // "+"
inline constexpr std::int32_t kMinus = 80;        // "-"
} // namespace formula_code

#pragma pack(push, 1)
// The formula band: parameter A is compared with F(B) x [a - da, a + da] op [b - db, b + db].
struct TAG_FILTER_FORMULA {
    std::int32_t keyA;        // 0
    std::int32_t keyB;        // 4
    std::int32_t relation;    // 8: formula_code 69 to 73
    std::int32_t function;    // 12: 74 to 78
    std::int32_t op;          // 16: 79, 80; any other: no second term
    float a;                  // 20
    float da;                 // 24
    float b;                  // 28
    float db;                 // 32
    std::uint8_t nameA[100];  // 36: CfgText field
    std::uint8_t nameB[100];  // 136
};

// One complete setting of the data-file filter. Built in a zeroed buffer, so two sets are
// equal when all their bytes are.
struct TAG_FILTER_SET {
    std::uint32_t action;          // 0: 1 delete the records meeting the criteria, 0 keep only them
    std::uint32_t reserved4;       // 4
    TAG_FILTER_COND cond[4];       // 8
    std::uint32_t join[4];         // 648: 0 AND, 1 OR; entry 0 always 0
    std::uint32_t dropNoise;       // 664: noise, command and controller records
    std::uint32_t dropParametric;  // 668: parametric-channel records
    std::uint32_t formulaOn;       // 672
    std::uint32_t formulaJoin;     // 676
    TAG_FILTER_FORMULA formula;    // 680: all zero when formulaOn is 0
    std::uint32_t syncOn;          // 916
    std::uint32_t syncJoin;        // 920
    std::uint32_t syncMaxDiff;     // 924: microseconds
    std::uint32_t packOn;          // 928
    std::uint32_t packJoin;        // 932
    TAG_PULSE_PACK pack;           // 936: kept whether packOn is set or not
    std::uint32_t afterDurOn;      // 1156
    std::uint32_t afterDurJoin;    // 1160
    std::uint8_t reserved1164[68]; // 1164
};
#pragma pack(pop)

static_assert(sizeof(TAG_FILTER_FORMULA) == 236);
static_assert(offsetof(TAG_FILTER_FORMULA, a) == 20);
static_assert(offsetof(TAG_FILTER_FORMULA, db) == 32);
static_assert(offsetof(TAG_FILTER_FORMULA, nameA) == 36);
static_assert(offsetof(TAG_FILTER_FORMULA, nameB) == 136);

static_assert(sizeof(TAG_FILTER_SET) == 1232);
static_assert(offsetof(TAG_FILTER_SET, cond) == 8);
static_assert(offsetof(TAG_FILTER_SET, join) == 648);
static_assert(offsetof(TAG_FILTER_SET, dropNoise) == 664);
static_assert(offsetof(TAG_FILTER_SET, dropParametric) == 668);
static_assert(offsetof(TAG_FILTER_SET, formulaOn) == 672);
static_assert(offsetof(TAG_FILTER_SET, formulaJoin) == 676);
static_assert(offsetof(TAG_FILTER_SET, formula) == 680);
static_assert(offsetof(TAG_FILTER_SET, syncOn) == 916);
static_assert(offsetof(TAG_FILTER_SET, syncJoin) == 920);
static_assert(offsetof(TAG_FILTER_SET, syncMaxDiff) == 924);
static_assert(offsetof(TAG_FILTER_SET, packOn) == 928);
static_assert(offsetof(TAG_FILTER_SET, packJoin) == 932);
static_assert(offsetof(TAG_FILTER_SET, pack) == 936);
static_assert(offsetof(TAG_FILTER_SET, afterDurOn) == 1156);
static_assert(offsetof(TAG_FILTER_SET, afterDurJoin) == 1160);
static_assert(offsetof(TAG_FILTER_SET, reserved1164) == 1164);
