#include "main/content/GameNodeTypes.h"

#include <cstring>

#include "elem/mud/nodes/RegisterNodeType.h"
#include "main/content/TandrelLatchNode.h"
#include "main/content/TandrelLevelSwitchNode.h"
#include "main/content/TandrelPSystemNode.h"
#include "main/content/TandrelPlatformNode.h"
#include "main/content/TandrelTransformNode.h"

namespace game {

bool hasCustomNumericAttr(const twig::NodeData* data, const char* name) {
    const twig::NodeCustomAttrs* custom = data != nullptr ? data->getCustomAttrs() : nullptr;
    if (custom == nullptr) return false;
    unsigned c = custom->getNumericCount();
    for (unsigned k = 0; k < c; ++k) {
        const char* n = custom->getNumericName(k);
        if (n != nullptr && std::strcmp(n, name) == 0) return true;
    }
    return false;
}

void initTandrelNodes() {
    mud::Node::registerNodeFactory("platform", mud::RegisterNodeType<TandrelPlatformNode>::make);
    mud::Node::registerNodeFactory("transform", mud::RegisterNodeType<TandrelTransformNode>::make);
    mud::Node::registerNodeFactory("pSystem", mud::RegisterNodeType<TandrelPSystemNode>::make);
    mud::Node::registerNodeFactory("levelSwitch",
                                   mud::RegisterNodeType<TandrelLevelSwitchNode>::make);
    mud::Node::registerNodeFactory("latch", mud::RegisterNodeType<TandrelLatchNode>::make);
}

}  // namespace game
