// Random byte code for the expression evaluator. The value arrays are sized
// exactly by the blob's header, on the heap, so the address sanitizer sees
// any access past them.
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "elem/bent/data/BigEndian.h"
#include "elem/bent/eval/ExpEval.h"

namespace {

using bent::ExpOpcode;

// Puts a blob together in the order the evaluator reads it: four count bytes, the constants, then
// the code. Each op returns the builder, so a whole program can be written as one chain ending in
// its bytes.
struct Builder {
    FuzzInput bytes;

    // Every count is stored in one byte, so none may exceed 255. Three constants, no variables,
    // two inputs and one output give the header 3, 0, 2, 1, and the code then starts at offset 4 +
    // 3 * 4 = 16.
    Builder(std::vector<float> constants, int vars, int ins, int outs) {
        bytes = {static_cast<uint8_t>(constants.size()), static_cast<uint8_t>(vars),
                 static_cast<uint8_t>(ins), static_cast<uint8_t>(outs)};
        for (float c : constants) {
            uint8_t be[4];
            // Constants are stored big-endian whatever the byte order of the host.
            bent::storeBEF32(be, c);
            bytes.insert(bytes.end(), be, be + 4);
        }
    }
    Builder& op(ExpOpcode o) {
        bytes.push_back(static_cast<uint8_t>(o));
        return *this;
    }
    // The operand is cut to one byte, so a negative jump is kept in two's complement: -17 becomes
    // 0xEF.
    Builder& op(ExpOpcode o, int operand) {
        bytes.push_back(static_cast<uint8_t>(o));
        bytes.push_back(static_cast<uint8_t>(operand));
        return *this;
    }
};

}  // namespace

int tandrelFuzzTarget(const uint8_t* data, size_t size) {
    // The count functions below are given only a pointer and no length, so the four header bytes
    // must be present before they are called.
    if (size < 4 || size > 4096) return 0;
    // A copy of exactly the input's length, so reads past it are caught.
    std::vector<unsigned char> blob(data, data + size);
    // Each array gets exactly the count its header byte names, at most 255 floats. A spare element
    // here would hide an access one past the end.
    std::vector<float> inputs(bent::expInputCount(blob.data()), 0.5f);
    std::vector<float> outputs(bent::expOutputCount(blob.data()), 0.0f);
    std::vector<float> variables(bent::expVariableCount(blob.data()), 0.0f);
    // Variables and outputs are kept between the passes, so the second one starts from what the
    // first one stored. In the counter seed var0 is 1 after the first pass and 2 after the second.
    for (int pass = 0; pass < 2; ++pass) {
        // An empty array is passed as a null pointer with a count of 0, so code that touches it
        // anyway faults at once.
        bent::expEval(blob.data(), static_cast<unsigned int>(blob.size()),
                      inputs.empty() ? nullptr : inputs.data(), static_cast<int>(inputs.size()),
                      outputs.empty() ? nullptr : outputs.data(), static_cast<int>(outputs.size()),
                      variables.empty() ? nullptr : variables.data(),
                      static_cast<int>(variables.size()));
    }
    return 0;
}

// Jump operands must be worked out again when code between a jump and its target changes. Counted
// from the operand's own byte, the -17 of the loop seed leads from code offset 17 back to 0, and
// the 3 of the counter seed leads from 11 to the STORE_OUTPUT at 14. The loop adds 1 to 5 into
// out0, 15 in all, before var0 < 5 fails.
void tandrelFuzzSeeds(std::vector<FuzzInput>& out) {
    using O = ExpOpcode;
    // out0 = clamp(in0 * 2 + in1, 0, 10)
    out.push_back(Builder({2, 0, 10}, 0, 2, 1)
                      .op(O::LOAD_CONST, 1)
                      .op(O::LOAD_CONST, 2)
                      .op(O::LOAD_INPUT, 0)
                      .op(O::LOAD_CONST, 0)
                      .op(O::OP_MUL)
                      .op(O::LOAD_INPUT, 1)
                      .op(O::OP_ADD)
                      .op(O::FUNC_CLAMP)
                      .op(O::STORE_OUTPUT, 0)
                      .op(O::END)
                      .bytes);
    // A counter in a variable with a branch: out0 = var0 < 3 ? var0 : 0.
    out.push_back(Builder({3}, 1, 0, 1)
                      .op(O::LOAD_VAR, 0)
                      .op(O::OP_INCR)
                      .op(O::STACK_DUP)
                      .op(O::STORE_VAR, 0)
                      .op(O::STACK_DUP)
                      .op(O::LOAD_CONST, 0)
                      .op(O::OP_LT)
                      .op(O::CTRL_JNZ, 3)
                      .op(O::OP_NOT)
                      .op(O::STACK_DUP)
                      .op(O::STORE_OUTPUT, 0)
                      .op(O::END)
                      .bytes);
    // A backward loop summing into out0.
    out.push_back(Builder({5}, 1, 0, 1)
                      .op(O::LOAD_VAR, 0)
                      .op(O::OP_INCR)
                      .op(O::STACK_DUP)
                      .op(O::STORE_VAR, 0)
                      .op(O::LOAD_OUTPUT, 0)
                      .op(O::OP_ADD)
                      .op(O::STORE_OUTPUT, 0)
                      .op(O::LOAD_VAR, 0)
                      .op(O::LOAD_CONST, 0)
                      .op(O::OP_LT)
                      .op(O::CTRL_JNZ, -17)
                      .op(O::END)
                      .bytes);
    // Transcendental and random functions over two inputs into two outputs.
    out.push_back(Builder({45, 1}, 0, 2, 2)
                      .op(O::LOAD_CONST, 0)
                      .op(O::FUNC_SIND)
                      .op(O::LOAD_INPUT, 0)
                      .op(O::LOAD_INPUT, 1)
                      .op(O::FUNC_ATAN2D)
                      .op(O::FUNC_MAX)
                      .op(O::FUNC_SQRT)
                      .op(O::STORE_OUTPUT, 0)
                      .op(O::LOAD_CONST, 1)
                      .op(O::FUNC_RAND)
                      .op(O::LOAD_INPUT, 1)
                      .op(O::FUNC_POW)
                      .op(O::FUNC_LOG10)
                      .op(O::STORE_OUTPUT, 1)
                      .op(O::END)
                      .bytes);
}
