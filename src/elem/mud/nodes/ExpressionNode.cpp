#include "elem/mud/nodes/ExpressionNode.h"

#include "elem/bent/eval/ExpEval.h"
#include "elem/bent/memory/Heap.h"

namespace mud {

ExpressionNode::ExpressionNode() : variables(nullptr), variableCount(0) {}

ExpressionNode::~ExpressionNode() { bent::bent_free(variables); }

const unsigned char* ExpressionNode::getCode() const {
    return static_cast<const unsigned char*>(record->loadRel(kCodeOffset));
}

unsigned ExpressionNode::getCodeSize() const {
    return getCode() != nullptr ? static_cast<unsigned>(record->loadS32(kCodeSizeOffset)) : 0;
}

bool ExpressionNode::init(const NodeParams* params) {
    if (!Node::init(params)) return false;
    const unsigned char* code = getCode();
    // A blob too short for its header has nothing to evaluate.
    int v = code != nullptr && getCodeSize() >= 4 ? bent::expVariableCount(code) : 0;
    if (v > 0) {
        variables = static_cast<float*>(
            bent::bent_malloc(static_cast<unsigned>(v) * sizeof(float), -1, __FILE__, __LINE__));
        if (variables == nullptr) return false;
        for (int i = 0; i < v; ++i) variables[i] = 0.0f;
        variableCount = v;
    }
    return true;
}

void ExpressionNode::updateNode(unsigned) {
    const unsigned char* code = getCode();
    unsigned size = getCodeSize();
    if (code == nullptr || size < 4) return;
    int k = bent::expInputCount(code);
    int m = bent::expOutputCount(code);
    int n = numAttributes();
    // Counts beyond the attributes are outside the format: keep to the
    // slice, the outputs first.
    if (m > n) m = n;
    if (k > n - m) k = n - m;
    float* inputs = k > 0 ? attributes + (n - m - k) : nullptr;
    float* outputs = m > 0 ? attributes + (n - m) : nullptr;
    bent::expEval(code, size, inputs, k, outputs, m, variables, variableCount);
}

}  // namespace mud
