/*
 * Reduces a list of floats to one output and an index with a function chosen by id, and looks that
 * id up from a name. evalCombinerFunction first turns the selector in *index into a valid
 * position, then works on local copies of the output and index and stores both at the end. A case
 * that leaves early therefore writes back the old output and the truncated selector. What carries
 * over between calls lives in the caller's *output and *index.
 */
#include "elem/bent/eval/CombinerFunction.h"

#include <cstring>

namespace bent {

namespace {

// Several names may share an id: "=", "==" and "equal" all give COMBINER_EQUAL.
struct CombinerName {
    const char* name;
    int id;
};

// Sorted by strcmp for the halving search.
const CombinerName s_combinerNames[] = {
    {"!=", COMBINER_NOTEQUAL},       {"<", COMBINER_LESS},
    {"<=", COMBINER_LESSOREQUAL},    {"=", COMBINER_EQUAL},
    {"==", COMBINER_EQUAL},          {">", COMBINER_GREATER},
    {">=", COMBINER_GREATEROREQUAL}, {"and", COMBINER_AND},
    {"elevator", COMBINER_ELEVATOR}, {"equal", COMBINER_EQUAL},
    {"greater", COMBINER_GREATER},   {"greaterorequal", COMBINER_GREATEROREQUAL},
    {"less", COMBINER_LESS},         {"lessorequal", COMBINER_LESSOREQUAL},
    {"max", COMBINER_MAX},           {"min", COMBINER_MIN},
    {"minus", COMBINER_MINUS},       {"nand", COMBINER_NAND},
    {"nor", COMBINER_NOR},           {"not", COMBINER_NOT},
    {"notequal", COMBINER_NOTEQUAL}, {"or", COMBINER_OR},
    {"plus", COMBINER_PLUS},         {"range", COMBINER_RANGE},
    {"select", COMBINER_SELECT},     {"selectsum", COMBINER_SELECTSUM},
    {"times", COMBINER_TIMES},       {"xnor", COMBINER_XNOR},
    {"xor", COMBINER_XOR},
};

constexpr int kNameCount = sizeof(s_combinerNames) / sizeof(s_combinerNames[0]);
// Catches an entry added or dropped, but not one out of order, which getCombinerFunction could
// then fail to find.
static_assert(kNameCount == 29, "29 combiner names");

// The selector truncated toward zero into 0 .. count - 1. Compared as a
// float first, so a huge or NaN selector never reaches the conversion.
int selectorIndex(float selector, int count) {
    // The negated test also catches NaN, which compares false with everything. With count 4, 0.9
    // and -3 give 0, 2.7 gives 2 and 9 gives 3.
    if (count <= 0 || !(selector >= 1.0f)) return 0;
    if (selector >= static_cast<float>(count - 1)) return count - 1;
    return static_cast<int>(selector);
}

// Every neighbouring pair satisfies the comparison; else *failed is the
// second position of the first pair that does not.
template <class Cmp>
bool chain(const float* x, int n, int* failed, Cmp cmp) {
    // Fewer than two values leave no pair to test, so the result is true and *failed is untouched.
    // {1, 2, 2} under less-than fails at position 2.
    for (int k = 1; k < n; ++k) {
        if (!cmp(x[k - 1], x[k])) {
            *failed = k;
            return false;
        }
    }
    return true;
}

}  // namespace

void evalCombinerFunction(int function, const float* x, int n, float* index, float* output,
                          bool accumulate) {
    if (function < COMBINER_PLUS || function > COMBINER_RANGE) return;
    if (x == nullptr || n < 0) n = 0;
    // Read for every function, so *index must hold a value beforehand. Cases that leave outIndex
    // alone store it back truncated and clamped.
    const int i = selectorIndex(*index, n);
    int outIndex = i;
    float out = *output;

    switch (function) {
        case COMBINER_PLUS:
            out = 0.0f;
            for (int k = 0; k < n; ++k) out += x[k];
            break;
        case COMBINER_MINUS:
            // One input is negated; more are subtracted from the first, so {10, 3, 2} gives 5.
            if (n == 0) {
                out = 0.0f;
            } else if (n == 1) {
                out = -x[0];
            } else {
                out = x[0];
                for (int k = 1; k < n; ++k) out -= x[k];
            }
            break;
        case COMBINER_TIMES:
            out = 1.0f;
            for (int k = 0; k < n; ++k) out *= x[k];
            break;
        case COMBINER_MAX:
        case COMBINER_MIN:
            if (n == 0) break;
            // Starting from the selected input and replacing it only on a strict improvement lets
            // the selector win ties: {5, 5, 1} with selector 1 stays at 1 for max.
            out = x[i];
            for (int k = 0; k < n; ++k) {
                if (function == COMBINER_MAX ? x[k] > out : x[k] < out) {
                    out = x[k];
                    outIndex = k;
                }
            }
            break;
        case COMBINER_OR:
            out = 0.0f;
            outIndex = 0;
            for (int k = 0; k < n; ++k) {
                // The output is the first non-zero value itself, not 1: {0, 0.5, 2} gives 0.5 at
                // index 1.
                if (x[k] != 0.0f) {
                    out = x[k];
                    outIndex = k;
                    break;
                }
            }
            break;
        case COMBINER_AND:
        case COMBINER_NAND: {
            int firstZero = -1;
            for (int k = 0; k < n && firstZero < 0; ++k)
                if (x[k] == 0.0f) firstZero = k;
            // An empty list has no zero in it, so "and" gives 1 and "nand" gives 0.
            bool all = firstZero < 0;
            outIndex = all ? 0 : firstZero;
            out = (all == (function == COMBINER_AND)) ? 1.0f : 0.0f;
            break;
        }
        case COMBINER_NOR: {
            int firstSet = -1;
            for (int k = 0; k < n && firstSet < 0; ++k)
                if (x[k] != 0.0f) firstSet = k;
            out = firstSet < 0 ? 1.0f : 0.0f;
            outIndex = firstSet < 0 ? 0 : firstSet;
            break;
        }
        case COMBINER_XOR:
        case COMBINER_XNOR: {
            // Only the parity of the non-zero inputs matters: three of them give 1 for "xor" and 0
            // for "xnor".
            int set = 0;
            for (int k = 0; k < n; ++k)
                if (x[k] != 0.0f) ++set;
            bool odd = (set & 1) != 0;
            out = (odd == (function == COMBINER_XOR)) ? 1.0f : 0.0f;
            break;
        }
        case COMBINER_NOT:
            out = (n == 0 || x[0] == 0.0f) ? 1.0f : 0.0f;
            break;
        case COMBINER_SELECT:
            if (n > 0) out = x[i];
            break;
        case COMBINER_SELECTSUM:
            // Adds to the previous *output, so repeated calls build a sum; without accumulate the
            // old output passes through.
            if (accumulate && n > 0) out += x[i];
            break;
        case COMBINER_ELEVATOR: {
            // Inputs from 1 up each request the stop of their own number. The largest positive one
            // wins and the lowest stop wins a tie, so {0, 2, 5, 5} gives stop 2. Input 0 counts
            // only when no stop is requested.
            int best = -1;
            for (int k = 1; k < n; ++k)
                if (x[k] > 0.0f && (best < 0 || x[k] > x[best])) best = k;
            if (best > 0) {
                out = static_cast<float>(best);
                outIndex = best;
            } else if (n > 1 && x[0] > 0.0f) {
                // The stop after i, wrapping from the last back to 1.
                out = static_cast<float>(i % (n - 1) + 1);
            }
            break;
        }
        case COMBINER_EQUAL:
        case COMBINER_NOTEQUAL:
        case COMBINER_GREATER:
        case COMBINER_GREATEROREQUAL:
        case COMBINER_LESS:
        case COMBINER_LESSOREQUAL: {
            // Only neighbours are compared, so {1, 2, 1} passes as not equal. Lists of no or one
            // input pass every comparison and give 1.
            int failed = 0;
            bool ok = false;
            switch (function) {
                case COMBINER_EQUAL:
                    ok = chain(x, n, &failed, [](float a, float b) { return a == b; });
                    break;
                case COMBINER_NOTEQUAL:
                    ok = chain(x, n, &failed, [](float a, float b) { return a != b; });
                    break;
                case COMBINER_GREATER:
                    ok = chain(x, n, &failed, [](float a, float b) { return a > b; });
                    break;
                case COMBINER_GREATEROREQUAL:
                    ok = chain(x, n, &failed, [](float a, float b) { return a >= b; });
                    break;
                case COMBINER_LESS:
                    ok = chain(x, n, &failed, [](float a, float b) { return a < b; });
                    break;
                default:
                    ok = chain(x, n, &failed, [](float a, float b) { return a <= b; });
                    break;
            }
            out = ok ? 1.0f : 0.0f;
            // On success the index keeps the selector's position instead.
            if (!ok) outIndex = failed;
            break;
        }
        case COMBINER_RANGE: {
            if (n == 0) break;
            float lo = x[0], hi = x[0];
            for (int k = 1; k < n; ++k) {
                if (x[k] < lo) lo = x[k];
                if (x[k] > hi) hi = x[k];
            }
            out = hi - lo;
            break;
        }
    }
    *output = out;
    *index = static_cast<float>(outIndex);
}

int getCombinerFunction(const char* name) {
    if (name == nullptr) return COMBINER_NONE;
    int lo = 0, hi = kNameCount - 1;
    while (lo <= hi) {
        // c tells which half can still hold the name, so the 29 entries need at most five
        // comparisons.
        int mid = (lo + hi) / 2;
        int c = std::strcmp(name, s_combinerNames[mid].name);
        if (c == 0) return s_combinerNames[mid].id;
        if (c < 0)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return COMBINER_NONE;
}

}  // namespace bent
