/*
 * A BodyNode answers the type query with itself, sparing callers a cast.
 */
#include "elem/mud/BodyNode.h"

namespace mud {

BodyNode* BodyNode::isBodyNode() { return this; }

}  // namespace mud
