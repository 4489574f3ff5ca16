#pragma once

#include "elem/mud/nodes/Node.h"

namespace mud {

// Runs compiled expression byte code over the node's custom attributes
// ("expression"): the last m are outputs, the k before them inputs. The
// record holds a pointer to the byte code at offset 32 (the word at 28 is
// not read). The byte code stores no length: the evaluator is bounded by
// the end of the resource that holds it.
class ExpressionNode : public Node {
public:
    static constexpr unsigned kCodeOffset = 32;

    ExpressionNode();
    ~ExpressionNode() override;

    bool init(const NodeParams* params) override;
    void updateNode(unsigned changedMask) override;

    const unsigned char* getCode() const;
    // The bytes the byte code may reach: to the end of its loaded resource,
    // 0 when the code lies in none.
    unsigned getCodeSize() const;

    float* variables;
    int variableCount;

private:
    // getCodeSize, found once at init.
    unsigned m_codeSize;
    // The instruction limit was reported once.
    bool m_reportedLimit;
};

}  // namespace mud
