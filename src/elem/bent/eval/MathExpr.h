#pragma once

#include "elem/bent/math/Vec3f.h"

namespace bent {

// Functions of the math node over up to two vector inputs.
enum MathExprFunctionId {
    MATHEXPR_ADD = 0,
    MATHEXPR_SUB = 1,
    MATHEXPR_MUL = 2,
    MATHEXPR_DIV = 3,
    MATHEXPR_POW = 4,
    MATHEXPR_INVERSE = 5,
    MATHEXPR_INVSQRT = 6,
    MATHEXPR_SQRT = 7,
    MATHEXPR_SIN = 8,
    MATHEXPR_COS = 9,
    MATHEXPR_TAN = 10,
    MATHEXPR_ASIN = 11,
    MATHEXPR_ACOS = 12,
    MATHEXPR_ATAN = 13,
    MATHEXPR_ATAN2 = 14,
    MATHEXPR_DOT = 15,
    MATHEXPR_CROSS = 16,
    MATHEXPR_LENGTH = 17,
    MATHEXPR_LENGTH_SQUARED = 18,
    MATHEXPR_NORMALIZE = 19,
    MATHEXPR_DIST = 20,
    MATHEXPR_DIST_SQUARED = 21,
    MATHEXPR_ANGLE = 22,
    MATHEXPR_ORIENT = 23,
    MATHEXPR_DIRECTION = 24,
    MATHEXPR_SIN_ANGLE = 25,
    MATHEXPR_COS_ANGLE = 26,
    MATHEXPR_COUNT = 27,
};

class MathExpr {
public:
    explicit MathExpr(int function = MATHEXPR_ADD) : m_function(function) {}

    int getFunction() const { return m_function; }
    void setFunction(int function) { m_function = function; }

    // out[0] from in[0] and in[1]; inputs beyond inCount count as zero
    // vectors. Non-finite components of out[0] .. out[outCount - 1] become
    // 0. Nothing is written when outCount is below 1.
    void eval(Vec3f* in, int inCount, Vec3f* out, int outCount) const;

    // The description of a function, "<unknown>" outside 0 to 26.
    static const char* getFunctionName(int id);

private:
    int m_function;
};

}  // namespace bent
