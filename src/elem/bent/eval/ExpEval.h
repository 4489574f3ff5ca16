#pragma once

namespace bent {

// Opcodes of the compiled node expressions. Opcodes 2 to 10 take one
// operand byte: an index for the loads and stores, a signed offset from the
// operand byte itself for the jumps.
enum class ExpOpcode : unsigned char {
    END = 0,
    ERR = 1,
    LOAD_CONST = 2,
    LOAD_INPUT = 3,
    LOAD_OUTPUT = 4,
    LOAD_VAR = 5,
    STORE_OUTPUT = 6,
    STORE_VAR = 7,
    CTRL_JMP = 8,
    CTRL_JZ = 9,
    CTRL_JNZ = 10,
    OP_ADD = 11,
    OP_SUB = 12,
    OP_MUL = 13,
    OP_DIV = 14,
    OP_MOD = 15,
    OP_CROSS = 16,
    OP_NEG = 17,
    OP_INCR = 18,
    OP_DECR = 19,
    OP_LT = 20,
    OP_LTE = 21,
    OP_GT = 22,
    OP_GTE = 23,
    OP_EQ = 24,
    OP_NE = 25,
    OP_NOT = 26,
    FUNC_ABS = 27,
    FUNC_CEIL = 28,
    FUNC_CLAMP = 29,
    FUNC_DEG_TO_RAD = 30,
    FUNC_EXP = 31,
    FUNC_FLOOR = 32,
    FUNC_FMOD = 33,
    FUNC_LOG = 34,
    FUNC_LOG10 = 35,
    FUNC_MAX = 36,
    FUNC_MIN = 37,
    FUNC_POW = 38,
    FUNC_RAD_TO_DEG = 39,
    FUNC_RAND = 40,
    FUNC_RAND2 = 41,
    FUNC_SIGN = 42,
    FUNC_SQRT = 43,
    FUNC_TRUNC = 44,
    FUNC_COS = 45,
    FUNC_SIN = 46,
    FUNC_TAN = 47,
    FUNC_ACOS = 48,
    FUNC_ASIN = 49,
    FUNC_ATAN = 50,
    FUNC_ATAN2 = 51,
    FUNC_COSD = 52,
    FUNC_SIND = 53,
    FUNC_TAND = 54,
    FUNC_ACOSD = 55,
    FUNC_ASIND = 56,
    FUNC_ATAND = 57,
    FUNC_ATAN2D = 58,
    STACK_DUP = 59,
    STACK_DROP = 60,
};

// Values the evaluation stack holds.
constexpr int kExpStackSize = 40;
// Instructions one evaluation may run; a backward jump can loop for ever.
constexpr int kExpMaxSteps = 1 << 16;

// Header of a compiled blob: constant, variable, input and output counts in
// bytes 0 to 3, then the big-endian float constants, then the code.
int expConstantCount(const unsigned char* code);
int expVariableCount(const unsigned char* code);
int expInputCount(const unsigned char* code);
int expOutputCount(const unsigned char* code);
const unsigned char* expConstantTable(const unsigned char* code);
const unsigned char* expCodeStream(const unsigned char* code);

// Runs the blob of size bytes once over the node's values. The blob comes
// from a file: an instruction that would leave the blob, overflow or
// underflow the stack, use an index at or beyond its count or jump outside
// the code ends the evaluation, keeping the stores made so far. False when
// the instruction limit stopped it, so the caller can say where.
bool expEval(const unsigned char* code, unsigned int size, const float* inputs, int inputCount,
             float* outputs, int outputCount, float* variables, int variableCount);

// Mnemonic of an opcode, "<unknown>" above 60.
const char* expOpStr(unsigned char op);

}  // namespace bent
