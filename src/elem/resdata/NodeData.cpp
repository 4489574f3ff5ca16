#include "elem/resdata/NodeData.h"

#include <cstring>

namespace twig {

namespace {

// The string a word of a table points at.
const char* nameAt(const uint8_t* table, unsigned i) {
    if (table == nullptr) return nullptr;
    return static_cast<const char*>(bent::loadSelfRel(table + 4 * i));
}

}  // namespace

const char* NodeCustomAttrs::getNumericName(unsigned k) const {
    return nameAt(static_cast<const uint8_t*>(bent::loadSelfRel(bytes())), k);
}

const char* NodeCustomAttrs::getStringName(unsigned i) const {
    return nameAt(static_cast<const uint8_t*>(bent::loadSelfRel(bytes() + 4)), 2 * i);
}

const char* NodeCustomAttrs::getStringValue(unsigned i) const {
    return nameAt(static_cast<const uint8_t*>(bent::loadSelfRel(bytes() + 4)), 2 * i + 1);
}

const char* NodeCustomAttrs::findString(const char* name) const {
    unsigned lo = 0;
    unsigned hi = getStringCount();
    while (lo < hi) {
        unsigned mid = (lo + hi) / 2;
        int c = std::strcmp(name, getStringName(mid));
        if (c == 0) return getStringValue(mid);
        if (c < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    return nullptr;
}

NodeData* NodeGraphResource::getNode(unsigned i) const {
    const uint8_t* table = static_cast<const uint8_t*>(bent::loadSelfRel(bytes() + 4));
    // The program caches type indices in the records it builds from.
    return const_cast<NodeData*>(static_cast<const NodeData*>(bent::loadSelfRel(table + 4 * i)));
}

unsigned NodeGraphResource::getSaveableIndex(unsigned i) const {
    const uint8_t* table = static_cast<const uint8_t*>(bent::loadSelfRel(bytes() + 16));
    return bent::loadBE32(table + 4 * i);
}

unsigned NodeGraphResource::getGlobalIndex(unsigned i) const {
    const uint8_t* table = static_cast<const uint8_t*>(bent::loadSelfRel(bytes() + 24));
    return bent::loadBE32(table + 8 * i);
}

const char* NodeGraphResource::getGlobalName(unsigned i) const {
    const uint8_t* table = static_cast<const uint8_t*>(bent::loadSelfRel(bytes() + 24));
    return static_cast<const char*>(bent::loadSelfRel(table + 8 * i + 4));
}

const char* NodeGraphResource::getDebugName() const {
    const void* debug = getDebugRecord();
    if (debug == nullptr) return nullptr;
    return static_cast<const char*>(bent::loadSelfRel(debug));
}

}  // namespace twig
