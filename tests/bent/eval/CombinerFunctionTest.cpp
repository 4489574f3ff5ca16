/*
 * Looks up combiner functions by name, runs them over small float arrays and compares the output
 * and index they leave. The index goes in as the selector and may come back changed; the output
 * goes in with its previous value, which some functions keep or add to. Most tests are tables of
 * Case rows passed to check(), while the ones for unknown ids and a negative count call the
 * evaluator directly.
 */
#include "elem/bent/eval/CombinerFunction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace bent {
namespace {

struct Case {
    const char* name;
    std::vector<float> in;
    float selector;
    float previous;  // the output before the call
    bool accumulate;
    float output, index;
};

void check(const Case& c) {
    int id = getCombinerFunction(c.name);
    // A fatal assertion returns from check() alone, so the remaining rows of the table still run.
    ASSERT_NE(id, 0) << c.name;
    // Both values are in and out parameters, so they are copied from the const row first.
    float index = c.selector;
    float output = c.previous;
    evalCombinerFunction(id, c.in.empty() ? nullptr : c.in.data(), static_cast<int>(c.in.size()),
                         &index, &output, c.accumulate);
    EXPECT_EQ(output, c.output) << c.name << " selector " << c.selector;
    EXPECT_EQ(index, c.index) << c.name << " selector " << c.selector;
}

TEST(CombinerFunctionTest, Arithmetic) {
    // A single input to "minus" is negated rather than returned, and an empty "times" gives the
    // neutral 1. "range" is the largest minus the smallest: 7 - (-1) = 8.
    const Case cases[] = {
        {"plus", {1, 2, 3.5f}, 1, 9, false, 6.5f, 1},
        {"plus", {}, 0, 9, false, 0, 0},
        {"minus", {10, 2, 3}, 0, 9, false, 5, 0},
        {"minus", {4}, 0, 9, false, -4, 0},
        {"minus", {}, 0, 9, false, 0, 0},
        {"times", {2, 3, 4}, 2, 9, false, 24, 2},
        {"times", {}, 0, 9, false, 1, 0},
        {"range", {3, -1, 7, 2}, 1, 9, false, 8, 1},
    };
    for (const Case& c : cases) check(c);
}

TEST(CombinerFunctionTest, SelectorIsTruncatedAndClamped) {
    // The fraction is dropped before the lookup, so 2.9 selects input 2, and the index comes back
    // as the whole number used. 3e38 and the infinities do not fit an int, so they must be clamped
    // before any conversion; NaN selects input 0.
    const std::vector<float> in = {10, 20, 30};
    const Case cases[] = {
        {"select", in, 2.9f, 0, false, 30, 2},
        {"select", in, 1.0f, 0, false, 20, 1},
        {"select", in, 0.99f, 0, false, 10, 0},
        {"select", in, -5, 0, false, 10, 0},
        {"select", in, 7, 0, false, 30, 2},
        {"select", in, 3e38f, 0, false, 30, 2},
        {"select", in, INFINITY, 0, false, 30, 2},
        {"select", in, -INFINITY, 0, false, 10, 0},
        {"select", in, std::nanf(""), 0, false, 10, 0},
    };
    for (const Case& c : cases) check(c);
}

TEST(CombinerFunctionTest, MaxMinStartAtTheSelection) {
    // The search starts with the selected input and moves only to a strictly better one. With {3,
    // 7, 7}, selector 2 keeps index 2, while selector 0 moves to the first 7 at index 1 and the
    // equal one after it changes nothing.
    const Case cases[] = {
        {"max", {3, 7, 7}, 2, 0, false, 7, 2}, {"max", {3, 7, 7}, 0, 0, false, 7, 1},
        {"max", {9, 7, 8}, 1, 0, false, 9, 0}, {"min", {3, 1, 1}, 2, 0, false, 1, 2},
        {"min", {3, 1, 1}, 0, 0, false, 1, 1}, {"min", {3, 4, 2}, 0, 0, false, 2, 2},
    };
    for (const Case& c : cases) check(c);
}

TEST(CombinerFunctionTest, Logic) {
    // "or" returns the first nonzero input itself, here 0.5 at index 2, not 1. "and" reports the
    // first zero's index, and both give index 0 when they find nothing. "nand" and "nor" invert
    // the truth value but keep that index. "xor" and "xnor" test whether the number of nonzero
    // inputs is odd and leave the index alone. "not" reads input 0 whatever the selector: {0, 1}
    // with selector 1 gives 1.
    const Case cases[] = {
        {"or", {0, 0, 0.5f, 2}, 3, 9, false, 0.5f, 2},
        {"or", {0, 0}, 1, 9, false, 0, 0},
        {"or", {}, 1, 9, false, 0, 0},
        {"and", {1, 0, 0}, 2, 9, false, 0, 1},
        {"and", {1, 2, 3}, 2, 9, false, 1, 0},
        {"and", {}, 0, 9, false, 1, 0},
        {"nand", {1, 0, 0}, 2, 9, false, 1, 1},
        {"nand", {1, 2}, 1, 9, false, 0, 0},
        {"nor", {0, 0, 3}, 1, 9, false, 0, 2},
        {"nor", {0, -0.0f}, 1, 9, false, 1, 0},
        {"xor", {1, 1, 1}, 1, 9, false, 1, 1},
        {"xor", {1, 0, 1}, 1, 9, false, 0, 1},
        {"xnor", {1, 0, 1}, 2, 9, false, 1, 2},
        {"xnor", {}, 0, 9, false, 1, 0},
        {"not", {0, 1}, 1, 9, false, 1, 1},
        {"not", {2}, 0, 9, false, 0, 0},
        {"not", {}, 0, 9, false, 1, 0},
    };
    for (const Case& c : cases) check(c);
}

TEST(CombinerFunctionTest, ComparisonChains) {
    // Each input is compared with the one before it. The first failing pair gives 0 and the index
    // of its second member, so {1, 2, 2} under "less" stops at index 2; if all pairs hold, the
    // result is 1 and the index stays. Hence "notequal" accepts {1, 2, 1}, whose equal values are
    // not neighbours, and a chain without a pair is true.
    const Case cases[] = {
        {"less", {1, 2, 2}, 0, 9, false, 0, 2},
        {"less", {1, 2, 3}, 1, 9, false, 1, 1},
        {"<", {5}, 0, 9, false, 1, 0},
        {"<=", {1, 2, 2}, 0, 9, false, 1, 0},
        {"lessorequal", {3, 2}, 0, 9, false, 0, 1},
        {"greater", {3, 2, 1}, 2, 9, false, 1, 2},
        {">", {3, 3}, 0, 9, false, 0, 1},
        {">=", {3, 3, 4}, 0, 9, false, 0, 2},
        {"greaterorequal", {3, 3, 1}, 1, 9, false, 1, 1},
        {"equal", {2, 2, 2}, 1, 9, false, 1, 1},
        {"==", {2, 2, 3}, 1, 9, false, 0, 2},
        {"=", {}, 0, 9, false, 1, 0},
        {"notequal", {1, 2, 1}, 0, 9, false, 1, 0},
        {"!=", {1, 1}, 0, 9, false, 0, 1},
    };
    for (const Case& c : cases) check(c);
}

TEST(CombinerFunctionTest, SelectSumAccumulatesOnlyWhenAsked) {
    // With accumulation the selected 2 is added to the previous 10; without it the output stays at
    // 10, though the index is still set.
    const Case cases[] = {
        {"selectsum", {1, 2, 3}, 1, 10, true, 12, 1},
        {"selectsum", {1, 2, 3}, 1, 10, false, 10, 1},
    };
    for (const Case& c : cases) check(c);
}

TEST(CombinerFunctionTest, Elevator) {
    // Input 0 asks for a step to the next stop, and the others ask for their own stop. The largest
    // positive stop request wins and sets the index too, even when input 0 is set; a step changes
    // the output alone. Negative requests do not count.
    const Case cases[] = {
        {"elevator", {1, 0, 0, 0}, 3, 5, false, 1, 3},  // next wraps to stop 1
        {"elevator", {1, 0, 0, 0}, 1, 5, false, 2, 1},
        {"elevator", {1, 0, 0, 0}, 0, 5, false, 1, 0},  // from the ground to 1
        {"elevator", {0, 0, 0.2f, 0.9f}, 1, 5, false, 3, 3},
        {"elevator", {1, 0.5f, 0, 0.5f}, 2, 5, false, 1, 1},  // first of equal requests
        {"elevator", {0, 0, 0, 0}, 2, 5, false, 5, 2},        // nothing asked: unchanged
        {"elevator", {0, -1, 0}, 1, 5, false, 5, 1},
    };
    for (const Case& c : cases) check(c);
}

// Too few inputs: defined results, never a read past them or a division by
// zero.
TEST(CombinerFunctionTest, TooFewInputsKeepTheOutput) {
    // The index falls to 0 even where the output is kept. "range" over one input is not such a
    // case: its largest and smallest are the same, so it writes 0.
    const Case cases[] = {
        {"elevator", {1}, 0, 5, false, 5, 0}, {"elevator", {1}, 3, 5, false, 5, 0},
        {"elevator", {}, 3, 5, false, 5, 0},  {"max", {}, 2, 5, false, 5, 0},
        {"min", {}, 2, 5, false, 5, 0},       {"select", {}, 2, 5, false, 5, 0},
        {"selectsum", {}, 2, 5, true, 5, 0},  {"range", {}, 2, 5, false, 5, 0},
        {"range", {4}, 0, 5, false, 0, 0},
    };
    for (const Case& c : cases) check(c);

    float in[1] = {7};
    float index = 3, output = 5;
    // A negative count is treated as no inputs, though the array is not null.
    evalCombinerFunction(COMBINER_SELECT, in, -2, &index, &output, false);
    EXPECT_EQ(output, 5);
    EXPECT_EQ(index, 0);
}

TEST(CombinerFunctionTest, UnknownIdsWriteNothing) {
    float in[2] = {1, 2};
    // 0 and 23 lie just outside the valid ids 1 to 22. Unlike a call with too few inputs, an
    // unknown id leaves the index alone as well.
    for (int id : {0, 23, -1, 1000}) {
        float index = 1.5f, output = 9;
        evalCombinerFunction(id, in, 2, &index, &output, true);
        EXPECT_EQ(index, 1.5f) << id;
        EXPECT_EQ(output, 9) << id;
    }
}

TEST(CombinerFunctionTest, NamesLookUp) {
    struct Name {
        const char* name;
        int id;
    } names[] = {
        {"plus", 1},
        {"minus", 2},
        {"times", 3},
        {"max", 4},
        {"min", 5},
        {"or", 6},
        {"and", 7},
        {"xor", 8},
        {"not", 9},
        {"select", 10},
        {"selectsum", 11},
        {"nand", 12},
        {"nor", 13},
        {"xnor", 14},
        {"elevator", 15},
        {"equal", 16},
        {"=", 16},
        {"==", 16},
        {"notequal", 17},
        {"!=", 17},
        {"greater", 18},
        {">", 18},
        {"greaterorequal", 19},
        {">=", 19},
        {"less", 20},
        {"<", 20},
        {"lessorequal", 21},
        {"<=", 21},
        {"range", 22},
    };
    // 22 ids plus seven operator spellings that share an id with a word.
    static_assert(sizeof(names) / sizeof(names[0]) == 29, "every name");
    for (const Name& n : names) EXPECT_EQ(getCombinerFunction(n.name), n.id) << n.name;
    // Matching is case-sensitive and needs the whole name. The result for a failed lookup, 0, is
    // itself an id that the evaluator ignores.
    for (const char* bad : {"", "Plus", "pluss", "sum", "a", "zzz", "<>", "!"})
        EXPECT_EQ(getCombinerFunction(bad), 0) << bad;
}

}  // namespace
}  // namespace bent
