#pragma once

namespace twig {

// What a transform node offers to the evaluation of special transform
// modes; the transform node's family gives it its operations.
class SpecialTransformData {
public:
    virtual ~SpecialTransformData() {}
};

}  // namespace twig
