#pragma once

#include "elem/bent/math/Mat4f.h"
#include "elem/bent/math/Vec3f.h"

namespace mud {

class DagNode;
class Node;

// Something DAG nodes hang under: transform nodes and effect graphs. It
// tells its children when its world transform or its level-of-detail alpha
// changes.
class DagParent {
public:
    DagParent();

    virtual bent::Vec3f getScaleVector() const;
    virtual Node* isNode();

    void reset();
    void setWorldTransform(const bent::Mat4f& m);
    void setCombinedLODAlpha(float a);
    void notifyChildren(unsigned mask);

    const bent::Mat4f& getWorldTransform() const { return worldTransform; }
    float getCombinedLODAlpha() const { return combinedLODAlpha; }

    bent::Mat4f worldTransform;
    DagNode* firstChild;
    float combinedLODAlpha;

protected:
    ~DagParent() = default;
};

}  // namespace mud
