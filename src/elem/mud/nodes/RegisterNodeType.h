#pragma once

#include "elem/bent/memory/Allocator.h"
#include "elem/resdata/NodeData.h"

namespace mud {

class Node;

// The factory of a node type whose objects need nothing from their record
// to be constructed.
template <class T>
struct RegisterNodeType {
    static Node* make(const twig::NodeData*, bent::VAllocator& allocator) {
        return bent::newObj<T>(allocator);
    }
};

}  // namespace mud
