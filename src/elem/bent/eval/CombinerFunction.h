#pragma once

namespace bent {

// Functions of the combiner node: a list of float inputs reduced to one
// output and an index.
enum CombinerFunctionId {
    COMBINER_NONE = 0,
    COMBINER_PLUS = 1,
    COMBINER_MINUS = 2,
    COMBINER_TIMES = 3,
    COMBINER_MAX = 4,
    COMBINER_MIN = 5,
    COMBINER_OR = 6,
    COMBINER_AND = 7,
    COMBINER_XOR = 8,
    COMBINER_NOT = 9,
    COMBINER_SELECT = 10,
    COMBINER_SELECTSUM = 11,
    COMBINER_NAND = 12,
    COMBINER_NOR = 13,
    COMBINER_XNOR = 14,
    COMBINER_ELEVATOR = 15,
    COMBINER_EQUAL = 16,
    COMBINER_NOTEQUAL = 17,
    COMBINER_GREATER = 18,
    COMBINER_GREATEROREQUAL = 19,
    COMBINER_LESS = 20,
    COMBINER_LESSOREQUAL = 21,
    COMBINER_RANGE = 22,
};

// Reads the selector from *index, writes the result to *output and the
// resulting index to *index. *output is also read by "selectsum" and
// "elevator", which can keep it. An unknown id writes nothing. Functions
// that need an input (or, for "elevator", a stop) keep *output when there
// is none.
void evalCombinerFunction(int function, const float* inputs, int count, float* index, float* output,
                          bool accumulate);

// The id of a function name (case-sensitive), 0 when unknown.
int getCombinerFunction(const char* name);

}  // namespace bent
