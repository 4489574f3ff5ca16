/*
 * Runs compiled node expressions on a small stack machine of floats. expEval takes the constant
 * count from the head of the blob, finds the code behind the constants, then fetches one opcode at
 * a time, checks its stack needs against stackUse, reads its operand if it has one and carries it
 * out in a single switch. Inputs are only read, while outputs and variables are the caller's
 * arrays and change as each store runs. Every early end returns true; only using up the step limit
 * returns false.
 */
#include "elem/bent/eval/ExpEval.h"

#include <cmath>

#include "elem/bent/data/BigEndian.h"
#include "elem/bent/math/MathUtil.h"
#include "elem/bent/math/RandomStream.h"

namespace bent {

namespace {

// pi / 180 and 180 / pi, used by the two conversion opcodes and by the degree forms of the
// trigonometry ones.
constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.295776f;

// Indexed directly by opcode value, so the order has to follow ExpOpcode. The assertion below
// notices a missing name but not two swapped ones.
const char* const s_opNames[] = {
    "END",         "ERR",        "LOAD_CONST",      "LOAD_INPUT",
    "LOAD_OUTPUT", "LOAD_VAR",   "STORE_OUTPUT",    "STORE_VAR",
    "CTRL_JMP",    "CTRL_JZ",    "CTRL_JNZ",        "OP_ADD",
    "OP_SUB",      "OP_MUL",     "OP_DIV",          "OP_MOD",
    "OP_CROSS",    "OP_NEG",     "OP_INCR",         "OP_DECR",
    "OP_LT",       "OP_LTE",     "OP_GT",           "OP_GTE",
    "OP_EQ",       "OP_NE",      "OP_NOT",          "FUNC_ABS",
    "FUNC_CEIL",   "FUNC_CLAMP", "FUNC_DEG_TO_RAD", "FUNC_EXP",
    "FUNC_FLOOR",  "FUNC_FMOD",  "FUNC_LOG",        "FUNC_LOG10",
    "FUNC_MAX",    "FUNC_MIN",   "FUNC_POW",        "FUNC_RAD_TO_DEG",
    "FUNC_RAND",   "FUNC_RAND2", "FUNC_SIGN",       "FUNC_SQRT",
    "FUNC_TRUNC",  "FUNC_COS",   "FUNC_SIN",        "FUNC_TAN",
    "FUNC_ACOS",   "FUNC_ASIN",  "FUNC_ATAN",       "FUNC_ATAN2",
    "FUNC_COSD",   "FUNC_SIND",  "FUNC_TAND",       "FUNC_ACOSD",
    "FUNC_ASIND",  "FUNC_ATAND", "FUNC_ATAN2D",     "STACK_DUP",
    "STACK_DROP",
};

static_assert(sizeof(s_opNames) / sizeof(s_opNames[0]) ==
                  static_cast<unsigned>(ExpOpcode::STACK_DROP) + 1,
              "one mnemonic per opcode");

// How many values an opcode pops and pushes; the loop checks the stack once
// per instruction against these.
struct StackUse {
    unsigned char pops, pushes;
};

// The cases in expEval touch the stack without checks of their own and rely on these numbers. An
// opcode not listed falls to the default and counts as replacing the top value, so a new one that
// pops or pushes differently needs its own case here.
StackUse stackUse(ExpOpcode op) {
    switch (op) {
        case ExpOpcode::LOAD_CONST:
        case ExpOpcode::LOAD_INPUT:
        case ExpOpcode::LOAD_OUTPUT:
        case ExpOpcode::LOAD_VAR:
            return {0, 1};
        case ExpOpcode::STORE_OUTPUT:
        case ExpOpcode::STORE_VAR:
        case ExpOpcode::CTRL_JZ:
        case ExpOpcode::CTRL_JNZ:
        case ExpOpcode::STACK_DROP:
            return {1, 0};
        case ExpOpcode::END:
        case ExpOpcode::ERR:
        case ExpOpcode::CTRL_JMP:
        case ExpOpcode::OP_CROSS:
            return {0, 0};
        case ExpOpcode::OP_ADD:
        case ExpOpcode::OP_SUB:
        case ExpOpcode::OP_MUL:
        case ExpOpcode::OP_DIV:
        case ExpOpcode::OP_MOD:
        case ExpOpcode::OP_LT:
        case ExpOpcode::OP_LTE:
        case ExpOpcode::OP_GT:
        case ExpOpcode::OP_GTE:
        case ExpOpcode::OP_EQ:
        case ExpOpcode::OP_NE:
        case ExpOpcode::FUNC_FMOD:
        case ExpOpcode::FUNC_MAX:
        case ExpOpcode::FUNC_MIN:
        case ExpOpcode::FUNC_POW:
        case ExpOpcode::FUNC_RAND2:
        case ExpOpcode::FUNC_ATAN2:
        case ExpOpcode::FUNC_ATAN2D:
            return {2, 1};
        case ExpOpcode::FUNC_CLAMP:
            return {3, 1};
        // Counted as popping the value it copies, so that an empty stack is refused; the net
        // growth is one.
        case ExpOpcode::STACK_DUP:
            return {1, 2};
        default:
            return {1, 1};
    }
}

}  // namespace

// The header readers do no checking: the caller must supply at least four bytes. Being single
// bytes, the counts run from 0 to 255.
int expConstantCount(const unsigned char* code) { return code[0]; }
int expVariableCount(const unsigned char* code) { return code[1]; }
int expInputCount(const unsigned char* code) { return code[2]; }
int expOutputCount(const unsigned char* code) { return code[3]; }
const unsigned char* expConstantTable(const unsigned char* code) { return code + 4; }
// Each constant takes four bytes, so three constants put the first opcode at byte 4 + 12 = 16.
const unsigned char* expCodeStream(const unsigned char* code) {
    return code + 4 + 4 * expConstantCount(code);
}

const char* expOpStr(unsigned char op) {
    if (op > static_cast<unsigned char>(ExpOpcode::STACK_DROP)) return "<unknown>";
    return s_opNames[op];
}

bool expEval(const unsigned char* code, unsigned int size, const float* inputs, int inputCount,
             float* outputs, int outputCount, float* variables, int variableCount) {
    // Too short to hold the header: nothing runs, and the result is still true because false is
    // kept for the step limit.
    if (code == nullptr || size < 4) return true;
    // The header's other three counts are not consulted here; inputs, outputs and variables are
    // bounded by the lengths the caller passes.
    const int constantCount = expConstantCount(code);
    const unsigned int codeStart = 4u + 4u * static_cast<unsigned int>(constantCount);
    // Proves the whole constant table lies inside the blob, so LOAD_CONST need only compare its
    // index with constantCount. Code of zero length passes, and the loop then does not run.
    if (codeStart > size) return true;
    const unsigned char* constants = expConstantTable(code);
    // A missing array holds nothing, whatever its count says.
    if (inputs == nullptr || inputCount < 0) inputCount = 0;
    // With the count at 0, the index test in the loads and stores refuses every operand and a null
    // array is never touched.
    if (outputs == nullptr || outputCount < 0) outputCount = 0;
    if (variables == nullptr || variableCount < 0) variableCount = 0;

    float stack[kExpStackSize];
    int sp = 0;  // number of values held
    unsigned int pc = codeStart;

    int step = 0;
    // Reaching the end of the blob stops the run just as END does, so the code need not close with
    // an END.
    for (; step < kExpMaxSteps && pc < size; ++step) {
        const unsigned char byte = code[pc++];
        // Must come before the cast and the call to stackUse, whose default case would accept an
        // unknown opcode.
        if (byte > static_cast<unsigned char>(ExpOpcode::STACK_DROP)) return true;
        const ExpOpcode op = static_cast<ExpOpcode>(byte);
        if (op == ExpOpcode::END || op == ExpOpcode::ERR) return true;

        const StackUse use = stackUse(op);
        // OP_ADD with one value held stops here because it needs two, and LOAD_CONST with 40 held
        // stops because 41 would not fit.
        if (sp < use.pops || sp - use.pops + use.pushes > kExpStackSize) return true;

        int operand = 0;
        // Jump offsets count from the operand byte, so its position is kept before pc moves past
        // it.
        unsigned int operandAt = pc;
        // Relies on the operand-taking opcodes being contiguous in ExpOpcode; a new one must fall
        // within this range to get its byte read.
        if (byte >= static_cast<unsigned char>(ExpOpcode::LOAD_CONST) &&
            byte <= static_cast<unsigned char>(ExpOpcode::CTRL_JNZ)) {
            if (pc >= size) return true;
            operand = code[pc++];
        }

        // Top value b and the one below it a; the result goes in r's slot.
        float& b = stack[sp > 0 ? sp - 1 : 0];
        // The fallback to slot 0 only keeps the references inside the array when few values are
        // held; the check above ensures that no case uses a with fewer than two. Both are bound
        // before sp changes, so writing to a and then lowering sp leaves the result on top.
        float& a = stack[sp > 1 ? sp - 2 : 0];
        switch (op) {
            case ExpOpcode::LOAD_CONST:
                if (operand >= constantCount) return true;
                stack[sp++] = loadBEF32(constants + 4 * operand);
                break;
            case ExpOpcode::LOAD_INPUT:
                if (operand >= inputCount) return true;
                stack[sp++] = inputs[operand];
                break;
            case ExpOpcode::LOAD_OUTPUT:
                if (operand >= outputCount) return true;
                // Reads the array as it stands now, including stores made earlier in this run;
                // before any store it is the caller's own value.
                stack[sp++] = outputs[operand];
                break;
            case ExpOpcode::LOAD_VAR:
                if (operand >= variableCount) return true;
                stack[sp++] = variables[operand];
                break;
            case ExpOpcode::STORE_OUTPUT:
                if (operand >= outputCount) return true;
                outputs[operand] = stack[--sp];
                break;
            case ExpOpcode::STORE_VAR:
                if (operand >= variableCount) return true;
                variables[operand] = stack[--sp];
                break;
            case ExpOpcode::CTRL_JMP:
            case ExpOpcode::CTRL_JZ:
            case ExpOpcode::CTRL_JNZ: {
                bool taken = true;
                if (op != ExpOpcode::CTRL_JMP) {
                    // The tested value is popped whether or not the jump is taken. A NaN counts as
                    // non-zero: CTRL_JZ falls through and CTRL_JNZ jumps.
                    float v = stack[--sp];
                    taken = (op == ExpOpcode::CTRL_JZ) ? (v == 0.0f) : (v != 0.0f);
                }
                if (taken) {
                    // The operand is reread as signed, reaching from -128 to 127. With the operand
                    // at byte 20, a value of 251 means -5 and goes to byte 15, while 1 goes to
                    // byte 21, the next instruction.
                    long target = static_cast<long>(operandAt) + static_cast<signed char>(operand);
                    // Keeps pc out of the header and constants as well as inside the blob.
                    if (target < static_cast<long>(codeStart) || target >= static_cast<long>(size))
                        return true;
                    pc = static_cast<unsigned int>(target);
                }
                break;
            }
            case ExpOpcode::OP_ADD:
                a = a + b;
                --sp;
                break;
            case ExpOpcode::OP_SUB:
                // The value pushed first is the left operand: pushing 7 and then 2 leaves 5.
                // Division, fmod, pow and the ordered comparisons follow the same order.
                a = a - b;
                --sp;
                break;
            case ExpOpcode::OP_MUL:
                a = a * b;
                --sp;
                break;
            case ExpOpcode::OP_DIV:
                a = a / b;
                --sp;
                break;
            case ExpOpcode::OP_MOD:
            case ExpOpcode::FUNC_FMOD:
                // The result takes the sign of the left operand, so -7 and 3 give -1.
                a = std::fmod(a, b);
                --sp;
                break;
            case ExpOpcode::OP_CROSS:
                break;
            case ExpOpcode::OP_NEG:
                b = -b;
                break;
            case ExpOpcode::OP_INCR:
                b = b + 1.0f;
                break;
            case ExpOpcode::OP_DECR:
                b = b - 1.0f;
                break;
            case ExpOpcode::OP_LT:
                // Comparisons leave 1 or 0 as an ordinary float, ready for arithmetic or a
                // conditional jump. With a NaN operand they all give 0 except OP_NE.
                a = a < b ? 1.0f : 0.0f;
                --sp;
                break;
            case ExpOpcode::OP_LTE:
                a = a <= b ? 1.0f : 0.0f;
                --sp;
                break;
            case ExpOpcode::OP_GT:
                a = a > b ? 1.0f : 0.0f;
                --sp;
                break;
            case ExpOpcode::OP_GTE:
                a = a >= b ? 1.0f : 0.0f;
                --sp;
                break;
            case ExpOpcode::OP_EQ:
                a = a == b ? 1.0f : 0.0f;
                --sp;
                break;
            case ExpOpcode::OP_NE:
                a = a != b ? 1.0f : 0.0f;
                --sp;
                break;
            case ExpOpcode::OP_NOT:
                b = b == 0.0f ? 1.0f : 0.0f;
                break;
            case ExpOpcode::FUNC_ABS:
                b = std::fabs(b);
                break;
            case ExpOpcode::FUNC_CEIL:
                b = std::ceil(b);
                break;
            case ExpOpcode::FUNC_FLOOR:
                b = std::floor(b);
                break;
            case ExpOpcode::FUNC_TRUNC:
                b = std::trunc(b);
                break;
            case ExpOpcode::FUNC_CLAMP: {
                // The expression pushes low, high and then the value, so 0, 1, 2.5 gives 1.
                // Dropping two leaves the result in the slot that held low, which is why all three
                // are copied out first.
                float v = stack[sp - 1];
                float hi = stack[sp - 2];
                float lo = stack[sp - 3];
                sp -= 2;
                // The low bound is tested first and so wins when the bounds are crossed: low 5,
                // high 1 and value 3 give 5.
                stack[sp - 1] = v <= lo ? lo : (v >= hi ? hi : v);
                break;
            }
            case ExpOpcode::FUNC_DEG_TO_RAD:
                b = b * kDegToRad;
                break;
            case ExpOpcode::FUNC_RAD_TO_DEG:
                b = b * kRadToDeg;
                break;
            case ExpOpcode::FUNC_EXP:
                b = std::exp(b);
                break;
            case ExpOpcode::FUNC_LOG:
                b = std::log(b);
                break;
            case ExpOpcode::FUNC_LOG10:
                b = std::log10(b);
                break;
            case ExpOpcode::FUNC_MAX:
                // A comparison with NaN is false, so a is kept whenever either value is NaN;
                // FUNC_MIN does the same.
                a = b > a ? b : a;
                --sp;
                break;
            case ExpOpcode::FUNC_MIN:
                a = b < a ? b : a;
                --sp;
                break;
            case ExpOpcode::FUNC_POW:
                a = std::pow(a, b);
                --sp;
                break;
            case ExpOpcode::FUNC_RAND:
                b = rrand(b);
                break;
            case ExpOpcode::FUNC_RAND2:
                a = rrand(a, b);
                --sp;
                break;
            case ExpOpcode::FUNC_SIGN:
                // Zero is singled out because copysign would turn it into 1 or -1.
                b = b == 0.0f ? 0.0f : std::copysign(1.0f, b);
                break;
            case ExpOpcode::FUNC_SQRT:
                b = fastSqrt(b);
                break;
            case ExpOpcode::FUNC_COS:
                b = std::cos(b);
                break;
            case ExpOpcode::FUNC_SIN:
                b = std::sin(b);
                break;
            case ExpOpcode::FUNC_TAN:
                b = std::tan(b);
                break;
            case ExpOpcode::FUNC_ACOS:
                b = std::acos(b);
                break;
            case ExpOpcode::FUNC_ASIN:
                b = std::asin(b);
                break;
            case ExpOpcode::FUNC_ATAN:
                b = std::atan(b);
                break;
            case ExpOpcode::FUNC_ATAN2:
                // The first value pushed is y and the second x: 1 and then 0 give pi / 2.
                a = std::atan2(a, b);
                --sp;
                break;
            case ExpOpcode::FUNC_COSD:
                b = std::cos(b * kDegToRad);
                break;
            case ExpOpcode::FUNC_SIND:
                b = std::sin(b * kDegToRad);
                break;
            case ExpOpcode::FUNC_TAND:
                b = std::tan(b * kDegToRad);
                break;
            case ExpOpcode::FUNC_ACOSD:
                // The inverse functions scale their result to degrees, whereas the forward ones
                // above scale their argument to radians.
                b = std::acos(b) * kRadToDeg;
                break;
            case ExpOpcode::FUNC_ASIND:
                b = std::asin(b) * kRadToDeg;
                break;
            case ExpOpcode::FUNC_ATAND:
                b = std::atan(b) * kRadToDeg;
                break;
            case ExpOpcode::FUNC_ATAN2D:
                a = std::atan2(a, b) * kRadToDeg;
                --sp;
                break;
            case ExpOpcode::STACK_DUP:
                // The stack check has already made sure that this slot exists.
                stack[sp] = b;
                ++sp;
                break;
            case ExpOpcode::STACK_DROP:
                --sp;
                break;
            // Both have ended the run before the switch; listing them lets it name every opcode
            // without a default.
            case ExpOpcode::END:
            case ExpOpcode::ERR:
                return true;
        }
    }
    // True when pc reached the end of the blob within the limit. A run whose 65536th instruction
    // is also its last in the blob still returns false.
    return step < kExpMaxSteps;
}

}  // namespace bent
