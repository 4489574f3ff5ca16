#include "main/content/CritterGeneratorNode.h"

#include <cstring>

#include "elem/bent/core/Die.h"
#include "elem/bent/data/BigEndian.h"
#include "elem/mud/nodes/NodeResourceCheck.h"
#include "elem/mud/nodes/RegisterNodeType.h"
#include "main/content/TandrelPlatform.h"
#include "main/nav/NavigationSystem.h"
#include "main/nav/PimmetNavigationSystem.h"

namespace game {

namespace {

bool startsWith(const char* s, const char* prefix) {
    return std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

// Points and segment lengths of a path of the node's points.
template <class PathT>
void fillPath(const CritterGeneratorNode& node, PathT* path) {
    for (int i = 0; i < node.numPoints; ++i) {
        bent::Vec3f p = node.getPathPoint(i);
        float len = i == 0 ? 0.0f : bent::distance(path->points.back(), p);
        path->points.push_back(p);
        path->segmentLengths.push_back(len);
        path->totalLength += len;
    }
}

}  // namespace

CritterGeneratorNode::~CritterGeneratorNode() {
    if (gPimmetNavSystem != nullptr) gPimmetNavSystem->forgetNode(this);
}

const char* CritterGeneratorNode::getKind() const {
    const char* kind = static_cast<const char*>(record->loadRel(kKindOffset));
    return kind != nullptr ? kind : "";
}

bent::Vec3f CritterGeneratorNode::localPoint(int i) const {
    const uint8_t* p = static_cast<const uint8_t*>(record->loadRel(kPointsOffset)) + 12 * i;
    return bent::Vec3f(bent::loadBEF32(p), bent::loadBEF32(p + 4), bent::loadBEF32(p + 8));
}

bent::Vec3f CritterGeneratorNode::getPathPoint(int i) const {
    if (numPoints <= 0) return getParentWorldTransform().transformPoint(bent::Vec3f(0, 0, 0));
    int k = i % numPoints;
    if (k < 0) k += numPoints;
    return getParentWorldTransform().transformPoint(localPoint(k));
}

bool CritterGeneratorNode::isPathEnabled() const {
    return numAttributes() > ENABLE && attributes[ENABLE] != 0.0f;
}

bool CritterGeneratorNode::init(const mud::NodeParams* params) {
    if (!mud::DagNode::init(params)) return false;
    // The common check reaches only the locator's part of the record.
    const size_t recordBytes = mud::NodeResourceCheck::extentFrom(record->bytes());
    if (recordBytes != 0 && recordBytes < kRecordSize)
        bent::die("critterGenerator node \"%s\": its record runs past its resource", name());
    const int32_t count = record->loadS32(kPointCountOffset);
    const void* points = record->loadRel(kPointsOffset);
    if (count < 0 || (count > 0 && points == nullptr))
        bent::die("critterGenerator node \"%s\": %d points", name(), count);
    if (recordBytes != 0) {
        const char* kind = static_cast<const char*>(record->loadRel(kKindOffset));
        size_t kindBytes = kind != nullptr ? mud::NodeResourceCheck::extentFrom(kind) : 1;
        if (kindBytes == 0 || (kind != nullptr && std::memchr(kind, 0, kindBytes) == nullptr))
            bent::die("critterGenerator node \"%s\": its kind lies outside", name());
        if (count > 0 && mud::NodeResourceCheck::extentFrom(points) / 12 < size_t(count))
            bent::die("critterGenerator node \"%s\": its %d points run outside", name(), count);
    }
    numPoints = count;
    const char* kind = getKind();
    if (startsWith(kind, "path:navigation")) {
        NavigationPath* path = new NavigationPath;
        fillPath(*this, path);
        createNavSystem()->addPath(path);
    } else if (startsWith(kind, "path:pimmet")) {
        PimmetNavigationPath* path = new PimmetNavigationPath;
        fillPath(*this, path);
        path->node = this;
        createPimmetNavSystem()->addPath(path);
    } else if (startsWith(kind, "path:")) {
        registerAIPath(kind + 5);
    }
    return true;
}

void CritterGeneratorNode::updateNode(unsigned) {}

void initPigNodesModule() {
    TandrelPlatform::registerKinds();
    mud::Node::registerNodeFactory("critterGenerator",
                                   mud::RegisterNodeType<CritterGeneratorNode>::make);
}

}  // namespace game
