#pragma once

#include "elem/mud/nodes/Node.h"

namespace mud {

// Runs compiled expression byte code over the node's custom attributes
// ("expression"): the last m are outputs, the k before them inputs. The
// record holds the byte code's length at offset 28 and a pointer to it at
// 32; the length bounds the evaluator.
class ExpressionNode : public Node {
public:
    static constexpr unsigned kCodeSizeOffset = 28;
    static constexpr unsigned kCodeOffset = 32;

    ExpressionNode();
    ~ExpressionNode() override;

    bool init(const NodeParams* params) override;
    void updateNode(unsigned changedMask) override;

    const unsigned char* getCode() const;
    unsigned getCodeSize() const;

    float* variables;
    int variableCount;
};

}  // namespace mud
