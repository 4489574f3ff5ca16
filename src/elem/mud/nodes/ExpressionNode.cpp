#include "elem/mud/nodes/ExpressionNode.h"

#include "elem/bent/core/DebugPrint.h"
#include "elem/bent/eval/ExpEval.h"
#include "elem/bent/memory/Heap.h"
#include "elem/mud/nodes/NodeResourceCheck.h"

namespace mud {

ExpressionNode::ExpressionNode()
    : variables(nullptr), variableCount(0), m_codeSize(0), m_reportedLimit(false) {}

ExpressionNode::~ExpressionNode() { bent::bent_free(variables); }

const unsigned char* ExpressionNode::getCode() const {
    return static_cast<const unsigned char*>(record->loadRel(kCodeOffset));
}

unsigned ExpressionNode::getCodeSize() const {
    const unsigned char* code = getCode();
    if (code == nullptr) return 0;
    size_t n = NodeResourceCheck::extentFrom(code);
    return n > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<unsigned>(n);
}

bool ExpressionNode::init(const NodeParams* params) {
    if (!Node::init(params)) return false;
    const unsigned char* code = getCode();
    m_codeSize = getCodeSize();
    // The code has no length of its own; without its resource's end there
    // is nothing that bounds it.
    if (code != nullptr && m_codeSize == 0)
        bent::dbg_dprintf("Expression node \"%s\": its byte code lies in no loaded resource.\n",
                          name());
    // A blob too short for its header has nothing to evaluate.
    int v = code != nullptr && m_codeSize >= 4 ? bent::expVariableCount(code) : 0;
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
    unsigned size = m_codeSize;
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
    if (!bent::expEval(code, size, inputs, k, outputs, m, variables, variableCount) &&
        !m_reportedLimit) {
        // Once per node: a looping expression would repeat it every frame.
        m_reportedLimit = true;
        bent::dbg_dprintf("Expression node \"%s\" stopped after %d instructions.\n", name(),
                          bent::kExpMaxSteps);
    }
}

}  // namespace mud
