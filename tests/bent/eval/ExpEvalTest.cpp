/*
 * Assembles small bytecode programs in memory and runs them through the stack-machine evaluator
 * expEval(). Blob builds the header, constants and code, Values holds the caller's input, output
 * and variable arrays, and run() joins the two. Programs load values onto a stack, work on them
 * and store results, which the tests then read from Values. Besides each operator's result, the
 * tests fix how jumps are counted, what survives between runs, and how evaluation ends on
 * malformed code, truncated blobs or too many instructions.
 */
#include "elem/bent/eval/ExpEval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "elem/bent/data/BigEndian.h"
#include "elem/bent/math/RandomStream.h"

namespace bent {
namespace {

using Op = ExpOpcode;

// A compiled blob: header, big-endian constants, code.
struct Blob {
    // Every method appends here, so the order of calls is the order of the code.
    std::vector<unsigned char> bytes;

    Blob(std::initializer_list<float> constants, int vars, int ins, int outs) {
        // The header is four one-byte counts, in the order constants, variables, inputs, outputs.
        bytes = {static_cast<unsigned char>(constants.size()), static_cast<unsigned char>(vars),
                 static_cast<unsigned char>(ins), static_cast<unsigned char>(outs)};
        for (float c : constants) {
            unsigned char be[4];
            storeBEF32(be, c);
            bytes.insert(bytes.end(), be, be + 4);
        }
    }
    // Returns the blob itself so that instructions can be chained.
    Blob& op(Op o) {
        bytes.push_back(static_cast<unsigned char>(o));
        return *this;
    }
    Blob& op(Op o, int operand) {
        bytes.push_back(static_cast<unsigned char>(o));
        // The cast keeps the low eight bits, so a jump of -10 is stored as 0xF6.
        bytes.push_back(static_cast<unsigned char>(operand));
        return *this;
    }
    // Adds a byte with no check, for opcodes that the enum does not name.
    Blob& raw(unsigned char b) {
        bytes.push_back(b);
        return *this;
    }
    unsigned int size() const { return static_cast<unsigned int>(bytes.size()); }
};

// Outputs start at -7, a value the programs do not store, so finding it afterwards shows that no
// store took place.
struct Values {
    float in[4] = {0, 0, 0, 0};
    float out[4] = {-7, -7, -7, -7};
    float var[4] = {0, 0, 0, 0};
};

bool run(const Blob& b, Values& v) {
    // Passes the counts that the header claims, so its limits and the caller's agree. They must
    // not exceed the four elements of each array in Values.
    return expEval(b.bytes.data(), b.size(), v.in, expInputCount(b.bytes.data()), v.out,
                   expOutputCount(b.bytes.data()), v.var, expVariableCount(b.bytes.data()));
}

// One opcode over constants: c0 [c1 [c2]] op -> out0.
float evalOp(Op op, std::initializer_list<float> args) {
    Blob b(args, 0, 0, 1);
    // Arguments are pushed in order, so the last one ends up on top of the stack.
    for (int i = 0; i < static_cast<int>(args.size()); ++i) b.op(Op::LOAD_CONST, i);
    b.op(op).op(Op::STORE_OUTPUT, 0).op(Op::END);
    Values v;
    // The result of run() is not looked at here: a program that stops early shows up as -7 in the
    // output.
    run(b, v);
    return v.out[0];
}

TEST(ExpEvalTest, HeaderAccessorsAndMnemonics) {
    Blob b({1.0f, 2.0f}, 3, 4, 5);
    b.op(Op::END);
    const unsigned char* p = b.bytes.data();
    EXPECT_EQ(expConstantCount(p), 2);
    EXPECT_EQ(expVariableCount(p), 3);
    EXPECT_EQ(expInputCount(p), 4);
    EXPECT_EQ(expOutputCount(p), 5);
    EXPECT_EQ(expConstantTable(p), p + 4);
    // Four header bytes and two 4-byte constants put the code at offset 12.
    EXPECT_EQ(expCodeStream(p), p + 12);
    // Constants are big-endian whatever the host.
    EXPECT_EQ(p[4], 0x3F);
    // 1.0f is 0x3F800000, so its two high bytes come first.
    EXPECT_EQ(p[5], 0x80);

    EXPECT_STREQ(expOpStr(0), "END");
    EXPECT_STREQ(expOpStr(9), "CTRL_JZ");
    EXPECT_STREQ(expOpStr(30), "FUNC_DEG_TO_RAD");
    EXPECT_STREQ(expOpStr(44), "FUNC_TRUNC");
    EXPECT_STREQ(expOpStr(60), "STACK_DROP");
    // 60 is the last opcode with a name; larger values must give a fixed text rather than read
    // past the table.
    EXPECT_STREQ(expOpStr(61), "<unknown>");
    EXPECT_STREQ(expOpStr(255), "<unknown>");
}

// Some results differ from what the names suggest: the square root of a negative number returns
// the number unchanged, and OP_CROSS leaves its operand as it is. The remainder takes the sign of
// the dividend, so -7 mod 3 is -1. Clamp expects low, high, then the value, and atan2 expects y
// before x.
TEST(ExpEvalTest, Operators) {
    const float nan = std::nanf("");
    struct Case {
        Op op;
        std::initializer_list<float> args;
        float want;
    } cases[] = {
        {Op::OP_ADD, {2, 3}, 5},
        {Op::OP_SUB, {2, 3}, -1},
        {Op::OP_MUL, {2, 3}, 6},
        {Op::OP_DIV, {3, 2}, 1.5f},
        {Op::OP_DIV, {1, 0}, INFINITY},
        {Op::OP_MOD, {7, 3}, 1},
        {Op::OP_MOD, {-7, 3}, -1},
        {Op::FUNC_FMOD, {7.5f, 2}, 1.5f},
        {Op::OP_CROSS, {4}, 4},
        {Op::OP_NEG, {4}, -4},
        {Op::OP_INCR, {4}, 5},
        {Op::OP_DECR, {4}, 3},
        {Op::OP_LT, {1, 2}, 1},
        {Op::OP_LT, {2, 2}, 0},
        {Op::OP_LTE, {2, 2}, 1},
        {Op::OP_GT, {3, 2}, 1},
        {Op::OP_GT, {2, 3}, 0},
        {Op::OP_GTE, {2, 2}, 1},
        {Op::OP_EQ, {2, 2}, 1},
        {Op::OP_EQ, {nan, nan}, 0},
        {Op::OP_NE, {nan, nan}, 1},
        {Op::OP_NOT, {0}, 1},
        {Op::OP_NOT, {-0.0f}, 1},
        {Op::OP_NOT, {0.5f}, 0},
        {Op::FUNC_ABS, {-2.5f}, 2.5f},
        {Op::FUNC_CEIL, {1.2f}, 2},
        {Op::FUNC_FLOOR, {-1.2f}, -2},
        {Op::FUNC_TRUNC, {-1.7f}, -1},
        {Op::FUNC_TRUNC, {1.7f}, 1},
        {Op::FUNC_CLAMP, {0, 1, 2}, 1},
        {Op::FUNC_CLAMP, {0, 1, -1}, 0},
        {Op::FUNC_CLAMP, {0, 1, 0.25f}, 0.25f},
        {Op::FUNC_DEG_TO_RAD, {180}, 180 * 0.017453292f},
        {Op::FUNC_RAD_TO_DEG, {1}, 57.295776f},
        {Op::FUNC_EXP, {1}, std::exp(1.0f)},
        {Op::FUNC_LOG, {1}, 0},
        {Op::FUNC_LOG10, {1000}, 3},
        {Op::FUNC_MAX, {2, 5}, 5},
        {Op::FUNC_MIN, {2, 5}, 2},
        {Op::FUNC_POW, {2, 10}, 1024},
        {Op::FUNC_SIGN, {-3}, -1},
        {Op::FUNC_SIGN, {3}, 1},
        {Op::FUNC_SQRT, {16}, 4},
        {Op::FUNC_SQRT, {0}, 0},
        {Op::FUNC_SQRT, {-4}, -4},
        {Op::FUNC_COS, {0}, 1},
        {Op::FUNC_SIN, {0.5f}, std::sin(0.5f)},
        {Op::FUNC_TAN, {0.5f}, std::tan(0.5f)},
        {Op::FUNC_ACOS, {1}, 0},
        {Op::FUNC_ASIN, {1}, std::asin(1.0f)},
        {Op::FUNC_ATAN, {1}, std::atan(1.0f)},
        {Op::FUNC_ATAN2, {1, 0}, std::atan2(1.0f, 0.0f)},
        {Op::FUNC_ATAN2, {0, -1}, std::atan2(0.0f, -1.0f)},
        {Op::FUNC_COSD, {60}, std::cos(60 * 0.017453292f)},
        {Op::FUNC_SIND, {30}, std::sin(30 * 0.017453292f)},
        {Op::FUNC_TAND, {45}, std::tan(45 * 0.017453292f)},
        {Op::FUNC_ACOSD, {0}, std::acos(0.0f) * 57.295776f},
        {Op::FUNC_ASIND, {1}, std::asin(1.0f) * 57.295776f},
        {Op::FUNC_ATAND, {1}, std::atan(1.0f) * 57.295776f},
        {Op::FUNC_ATAN2D, {1, 1}, std::atan2(1.0f, 1.0f) * 57.295776f},
    };
    for (const Case& c : cases) {
        float got = evalOp(c.op, c.args);
        // EXPECT_FLOAT_EQ accepts neighbouring floats and would take the largest finite value for
        // infinity, so infinities are compared exactly.
        if (std::isinf(c.want))
            EXPECT_EQ(got, c.want) << expOpStr(static_cast<unsigned char>(c.op));
        else
            EXPECT_FLOAT_EQ(got, c.want) << expOpStr(static_cast<unsigned char>(c.op));
    }
    // NaN equals nothing, itself included, so it cannot be a row of the table.
    EXPECT_TRUE(std::isnan(evalOp(Op::FUNC_LOG, {-1})));
}

TEST(ExpEvalTest, SignOfNegativeZeroIsPositiveZero) {
    float r = evalOp(Op::FUNC_SIGN, {-0.0f});
    EXPECT_EQ(r, 0.0f);
    // -0.0f == 0.0f holds, so the check above cannot tell the two zeros apart; the sign bit can.
    EXPECT_FALSE(std::signbit(r));
}

TEST(ExpEvalTest, BinaryFunctionsShrinkTheStackByOne) {
    // 9 3 3 max -> 9 3; the value below must survive.
    for (Op op : {Op::FUNC_MAX, Op::FUNC_MIN}) {
        Blob b({9, 3}, 0, 0, 2);
        b.op(Op::LOAD_CONST, 0).op(Op::LOAD_CONST, 1).op(Op::LOAD_CONST, 1).op(op);
        // The first store pops the result 3 and the second the untouched 9. If the function left
        // one of its operands behind, the second store would find a 3.
        b.op(Op::STORE_OUTPUT, 0).op(Op::STORE_OUTPUT, 1).op(Op::END);
        Values v;
        run(b, v);
        EXPECT_EQ(v.out[0], 3);
        EXPECT_EQ(v.out[1], 9);
    }
    // Clamp takes three, leaves one: 9 lo hi x -> 9 r.
    Blob b({9, 0, 1, 5}, 0, 0, 2);
    for (int i = 0; i < 4; ++i) b.op(Op::LOAD_CONST, i);
    // 5 clamped to the range 0 to 1 gives 1.
    b.op(Op::FUNC_CLAMP).op(Op::STORE_OUTPUT, 0).op(Op::STORE_OUTPUT, 1).op(Op::END);
    Values v;
    run(b, v);
    EXPECT_EQ(v.out[0], 1);
    EXPECT_EQ(v.out[1], 9);
}

TEST(ExpEvalTest, LoadsStoresAndStackOps) {
    // out0 = in1 * 2 + out1 (read before it is written); var0 = in0; dup/drop.
    Blob b({2}, 1, 2, 2);
    // With the inputs below this computes 3 * 2 + 10 = 16. Output 1 is both read and written, so
    // it must be loaded before the store at the end.
    b.op(Op::LOAD_INPUT, 1).op(Op::LOAD_CONST, 0).op(Op::OP_MUL).op(Op::LOAD_OUTPUT, 1);
    b.op(Op::OP_ADD).op(Op::STORE_OUTPUT, 0);
    // The store pops one of the two copies and the drop removes the other, which leaves the stack
    // empty.
    b.op(Op::LOAD_INPUT, 0).op(Op::STACK_DUP).op(Op::STORE_VAR, 0).op(Op::STACK_DROP);
    b.op(Op::LOAD_VAR, 0).op(Op::OP_NEG).op(Op::STORE_OUTPUT, 1).op(Op::END);
    Values v;
    v.in[0] = 4;
    v.in[1] = 3;
    v.out[1] = 10;
    run(b, v);
    EXPECT_EQ(v.out[0], 16);
    EXPECT_EQ(v.var[0], 4);
    EXPECT_EQ(v.out[1], -4);
}

TEST(ExpEvalTest, EndAtStartChangesNothing) {
    for (Op end : {Op::END, Op::ERR}) {
        Blob b({1}, 1, 0, 1);
        // The instructions after the end marker would change out0 if they were reached.
        b.op(end).op(Op::LOAD_CONST, 0).op(Op::STORE_OUTPUT, 0);
        Values v;
        v.var[0] = 3;
        run(b, v);
        EXPECT_EQ(v.out[0], -7);
        EXPECT_EQ(v.var[0], 3);
    }
    // An opcode above 60 ends it too.
    Blob b({1}, 0, 0, 1);
    b.raw(61).op(Op::LOAD_CONST, 0).op(Op::STORE_OUTPUT, 0).op(Op::END);
    Values v;
    run(b, v);
    EXPECT_EQ(v.out[0], -7);
}

TEST(ExpEvalTest, ConditionalJumps) {
    // cond JZ/JNZ +5 over "LOAD 1; STORE out0"; out0 = 1 when not jumped.
    auto jumped = [](Op jump, float cond) {
        Blob b({cond, 1}, 0, 0, 1);
        // The offset byte is at code position 3, so +5 lands on position 8, the END just after the
        // skipped load and store.
        b.op(Op::LOAD_CONST, 0).op(jump, 5).op(Op::LOAD_CONST, 1).op(Op::STORE_OUTPUT, 0);
        b.op(Op::END);
        Values v;
        run(b, v);
        return v.out[0] == -7;
    };
    // Both zeros count as zero. NaN compares unequal to zero, so it counts as nonzero: JZ falls
    // through and JNZ jumps.
    EXPECT_TRUE(jumped(Op::CTRL_JZ, 0.0f));
    EXPECT_TRUE(jumped(Op::CTRL_JZ, -0.0f));
    EXPECT_FALSE(jumped(Op::CTRL_JZ, std::nanf("")));
    EXPECT_FALSE(jumped(Op::CTRL_JZ, 2.0f));
    EXPECT_TRUE(jumped(Op::CTRL_JNZ, std::nanf("")));
    EXPECT_TRUE(jumped(Op::CTRL_JNZ, -1.0f));
    EXPECT_FALSE(jumped(Op::CTRL_JNZ, -0.0f));
}

TEST(ExpEvalTest, JumpOffsetsCountFromTheOffsetByte) {
    // Offset 1 is the next instruction.
    Blob next({5}, 0, 0, 1);
    // The offset byte is at position 1, so offset 1 leads to position 2, the load. Offset 0 would
    // lead to the offset byte itself.
    next.op(Op::CTRL_JMP, 1).op(Op::LOAD_CONST, 0).op(Op::STORE_OUTPUT, 0).op(Op::END);
    Values v;
    run(next, v);
    EXPECT_EQ(v.out[0], 5);

    // A backward jump: count var0 up to 3 in a loop.
    //  0: LOAD_VAR 0     2: OP_INCR   3: STACK_DUP   4: STORE_VAR 0
    //  6: LOAD_CONST 0   8: OP_LT     9: CTRL_JNZ -10 (back to 0)   11: END
    Blob loop({3}, 1, 0, 0);
    loop.op(Op::LOAD_VAR, 0).op(Op::OP_INCR).op(Op::STACK_DUP).op(Op::STORE_VAR, 0);
    // The offset byte is at position 10, and 10 - 10 is the start. The jump is taken for 1 < 3 and
    // 2 < 3, and falls through at 3 < 3.
    loop.op(Op::LOAD_CONST, 0).op(Op::OP_LT).op(Op::CTRL_JNZ, -10).op(Op::END);
    Values w;
    run(loop, w);
    EXPECT_EQ(w.var[0], 3);
}

TEST(ExpEvalTest, VariablesCarryOverBetweenEvaluations) {
    Blob b({}, 1, 0, 1);
    b.op(Op::LOAD_VAR, 0).op(Op::OP_INCR).op(Op::STACK_DUP).op(Op::STORE_VAR, 0);
    b.op(Op::STORE_OUTPUT, 0).op(Op::END);
    Values v;
    // The same Values is used for all three runs. The variables live in the caller's array, and
    // the evaluator does not reset them.
    for (int i = 0; i < 3; ++i) run(b, v);
    EXPECT_EQ(v.var[0], 3);
    EXPECT_EQ(v.out[0], 3);
}

TEST(ExpEvalTest, RandomFunctionsDrawOnceFromTheDefaultStream) {
    RandomStream mine;
    // The copy starts in the same state, so it yields the same numbers as the stream the evaluator
    // draws from.
    RandomStream copy = mine;
    RandomStream* prev = setDefaultRandomStream(&mine);
    float a = evalOp(Op::FUNC_RAND, {10});
    float b = evalOp(Op::FUNC_RAND2, {-4, -2});
    setDefaultRandomStream(&copy);
    // The draws must follow the order of the evaluations above, since each one advances the
    // stream.
    float wantA = rrand(10.0f);
    float wantB = rrand(-4.0f, -2.0f);
    // Restored before the checks, so the default stream no longer points at these local objects
    // when the test ends.
    setDefaultRandomStream(prev);
    EXPECT_EQ(a, wantA);
    EXPECT_EQ(b, wantB);
    // Equal positions show that the evaluator drew exactly as many words as the direct calls.
    EXPECT_EQ(mine.getIndex(), copy.getIndex());
}

// Malformed code ends the evaluation: the store before the fault is kept,
// nothing after it happens.
TEST(ExpEvalTest, MalformedCodeStopsCleanly) {
    struct Case {
        const char* what;
        std::vector<unsigned char> fault;
    };
    auto u = [](Op o) { return static_cast<unsigned char>(o); };
    std::vector<unsigned char> overflow;
    // One push more than the stack holds; the earlier pushes are valid, so the fault is the last
    // one.
    for (int i = 0; i < kExpStackSize + 1; ++i) {
        overflow.push_back(u(Op::LOAD_CONST));
        overflow.push_back(0);
    }
    // Against the header used below (two constants, one variable, one input, two outputs), each
    // bad index is the first invalid one. The fault starts at code position 4, so a jump's offset
    // byte is at 5: -12 leads to -7, inside the constants, 120 leads past the end, and 0xFF, which
    // is -1, leads back to the jump itself.
    const Case cases[] = {
        {"pop from an empty stack", {u(Op::OP_ADD)}},
        {"store from an empty stack", {u(Op::STORE_OUTPUT), 0}},
        {"clamp with two values", {u(Op::LOAD_CONST), 0, u(Op::LOAD_CONST), 0, u(Op::FUNC_CLAMP)}},
        {"push a 41st value", overflow},
        {"constant index", {u(Op::LOAD_CONST), 2}},
        {"input index", {u(Op::LOAD_INPUT), 1}},
        {"output index", {u(Op::LOAD_OUTPUT), 2}},
        {"variable index", {u(Op::LOAD_VAR), 1}},
        {"store beyond the outputs", {u(Op::LOAD_CONST), 0, u(Op::STORE_OUTPUT), 2}},
        {"store beyond the variables", {u(Op::LOAD_CONST), 0, u(Op::STORE_VAR), 1}},
        {"jump into the constants", {u(Op::CTRL_JMP), static_cast<unsigned char>(-12)}},
        {"jump past the end", {u(Op::CTRL_JMP), 120}},
        {"endless loop", {u(Op::CTRL_JMP), 0xFF}},
    };
    for (const Case& c : cases) {
        // 1 -> out0, the fault, 2 -> out1.
        Blob b({1, 2}, 1, 1, 2);
        b.op(Op::LOAD_CONST, 0).op(Op::STORE_OUTPUT, 0);
        // The fault sits between two valid stores, so the outputs show how far the evaluation got.
        b.bytes.insert(b.bytes.end(), c.fault.begin(), c.fault.end());
        b.op(Op::LOAD_CONST, 1).op(Op::STORE_OUTPUT, 1).op(Op::END);
        Values v;
        // Only the instruction limit is reported to the caller.
        EXPECT_EQ(run(b, v), std::string(c.what) != "endless loop") << c.what;
        EXPECT_EQ(v.out[0], 1) << c.what;
        EXPECT_EQ(v.out[1], -7) << c.what;
        EXPECT_EQ(v.var[0], 0) << c.what;
    }
}

TEST(ExpEvalTest, TheInstructionLimitIsReachedExactlyAtItsCount) {
    // Seven instructions per turn and the END: n turns run 7n + 1.
    for (int turns : {9362, 9363}) {
        // The two counts give 65535 and 65542 instructions, and the expectations below follow from
        // the limit's constant.
        Blob loop({static_cast<float>(turns)}, 1, 0, 0);
        loop.op(Op::LOAD_VAR, 0).op(Op::OP_INCR).op(Op::STACK_DUP).op(Op::STORE_VAR, 0);
        loop.op(Op::LOAD_CONST, 0).op(Op::OP_LT).op(Op::CTRL_JNZ, -10).op(Op::END);
        Values v;
        bool ended = run(loop, v);
        EXPECT_EQ(ended, 7 * turns + 1 <= kExpMaxSteps) << turns;
        // The store is the fourth instruction of each turn, so a run cut after s steps has made (s
        // + 3) / 7 stores, rounded down: 4 to 10 steps make one, 11 make two.
        EXPECT_EQ(v.var[0], ended ? turns : (kExpMaxSteps + 3) / 7) << turns;
    }
}

TEST(ExpEvalTest, TruncatedBlobsStopAtTheirEnd) {
    Blob b({1}, 0, 0, 1);
    b.op(Op::LOAD_CONST, 0).op(Op::STORE_OUTPUT, 0);
    // No END: the code ends with the blob.
    Values v;
    run(b, v);
    EXPECT_EQ(v.out[0], 1);

    // The operand byte is missing: nothing is stored.
    Values w;
    // One byte less cuts off the operand of the final store, so the instruction must not run with
    // an operand from beyond the given size.
    expEval(b.bytes.data(), b.size() - 1, w.in, 0, w.out, 1, w.var, 0);
    EXPECT_EQ(w.out[0], -7);

    // A constant table larger than the blob, and a blob shorter than its
    // header, are not run at all.
    Blob big({1}, 0, 0, 1);
    // 200 constants would need 804 bytes with the header, far more than the blob has.
    big.bytes[0] = 200;
    big.op(Op::LOAD_CONST, 0).op(Op::STORE_OUTPUT, 0).op(Op::END);
    Values x;
    run(big, x);
    EXPECT_EQ(x.out[0], -7);
    // Three bytes do not even hold the four counts.
    expEval(b.bytes.data(), 3, x.in, 0, x.out, 1, x.var, 0);
    EXPECT_EQ(x.out[0], -7);
}

TEST(ExpEvalTest, IndicesAreCheckedAgainstTheCallersCounts) {
    // The header claims two inputs; the caller has one.
    Blob b({}, 0, 2, 1);
    b.op(Op::LOAD_INPUT, 1).op(Op::STORE_OUTPUT, 0).op(Op::END);
    Values v;
    v.in[1] = 5;
    // The lower of the two counts must hold: index 1 fits the header's two inputs but not the
    // caller's one.
    expEval(b.bytes.data(), b.size(), v.in, 1, v.out, 1, v.var, 0);
    EXPECT_EQ(v.out[0], -7);
    // A null array holds nothing.
    expEval(b.bytes.data(), b.size(), nullptr, 2, v.out, 1, v.var, 0);
    EXPECT_EQ(v.out[0], -7);
    // With both counts at two the same code runs to its end, so the earlier refusals came from the
    // caller's count and the null array.
    expEval(b.bytes.data(), b.size(), v.in, 2, v.out, 1, v.var, 0);
    EXPECT_EQ(v.out[0], 5);
}

}  // namespace
}  // namespace bent
