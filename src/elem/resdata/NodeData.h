#pragma once

#include <cstdint>

#include "elem/bent/data/BigEndian.h"
#include "elem/resdata/CurveData.h"
#include "elem/resdata/ResourceBounds.h"

namespace twig {

// Views over the big-endian records of a node-graph resource ("node").
// Self-relative pointers count from their own field; 1 is null.

// One connection (24 bytes), kept in the array of its source node.
class NodeConnection {
public:
    static constexpr unsigned kSize = 24;
    // A source attribute that carries no value and only wakes the
    // destination.
    static constexpr unsigned kWakeOnly = 0xFF;

    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
    float getScale() const { return bent::loadBEF32(bytes()); }
    // Null for a direct link.
    const CurveData* getCurve() const {
        return static_cast<const CurveData*>(bent::loadSelfRel(bytes() + 4));
    }
    float getPostScale() const { return bent::loadBEF32(bytes() + 8); }
    unsigned getSourceAttr() const { return bytes()[12]; }
    unsigned getDestAttr() const { return bytes()[13]; }
    unsigned getSourceNode() const { return bent::loadBE16(bytes() + 16); }
    unsigned getDestNode() const { return bent::loadBE16(bytes() + 18); }
    const NodeConnection* getNextIncoming() const {
        return static_cast<const NodeConnection*>(bent::loadSelfRel(bytes() + 20));
    }

protected:
    NodeConnection() = default;
};

// A node's custom attributes: numeric ones (the last C attributes of the
// node) by name, and string ones sorted by name.
class NodeCustomAttrs {
public:
    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
    unsigned getNumericCount() const { return bent::loadBE16(bytes() + 8); }
    unsigned getStringCount() const { return bent::loadBE16(bytes() + 10); }
    const char* getNumericName(unsigned k) const;
    const char* getStringName(unsigned i) const;
    const char* getStringValue(unsigned i) const;
    // Bisection of the sorted table; null when absent.
    const char* findString(const char* name) const;

protected:
    NodeCustomAttrs() = default;
};

// One node record. The first 28 bytes are common to every type; the type's
// own data follows.
class NodeData {
public:
    static constexpr unsigned kHeaderSize = 28;
    static constexpr unsigned kCustomAttrsSize = 12;
    // A first word with the top two bits 1 and 0 holds a registry index in
    // its low 30 bits, written there at the first lookup.
    static constexpr uint32_t kCachedTypeFlag = 0x80000000u;
    static constexpr uint32_t kCachedTypeMask = 0xC0000000u;

    uint8_t* bytes() { return reinterpret_cast<uint8_t*>(this); }
    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }

    uint32_t getTypeWord() const { return bent::loadBE32(bytes()); }
    bool isTypeCached() const { return (getTypeWord() & kCachedTypeMask) == kCachedTypeFlag; }
    int getCachedType() const { return static_cast<int>(getTypeWord() & 0x3FFFFFFFu); }
    // Only while the type is not cached.
    const char* getTypeName() const { return static_cast<const char*>(bent::loadSelfRel(bytes())); }
    void setCachedType(int index) {
        bent::storeBE32(bytes(), static_cast<uint32_t>(index) | kCachedTypeFlag);
    }

    const char* getName() const { return static_cast<const char*>(bent::loadSelfRel(bytes() + 4)); }
    const uint8_t* getStartValues() const {
        return static_cast<const uint8_t*>(bent::loadSelfRel(bytes() + 8));
    }
    float getStartValue(unsigned i) const { return bent::loadBEF32(getStartValues() + 4 * i); }
    // Null when the node has no custom attributes.
    const NodeCustomAttrs* getCustomAttrs() const {
        return static_cast<const NodeCustomAttrs*>(bent::loadSelfRel(bytes() + 12));
    }
    const NodeConnection* getConnection(unsigned i) const {
        const uint8_t* c = static_cast<const uint8_t*>(bent::loadSelfRel(bytes() + 16));
        return reinterpret_cast<const NodeConnection*>(c + NodeConnection::kSize * i);
    }
    unsigned getAttributeCount() const { return bent::loadBE16(bytes() + 20); }
    unsigned getConnectionCount() const { return bent::loadBE16(bytes() + 22); }
    const NodeConnection* getFirstIncoming() const {
        return static_cast<const NodeConnection*>(bent::loadSelfRel(bytes() + 24));
    }
    unsigned getCustomNumericCount() const {
        const NodeCustomAttrs* c = getCustomAttrs();
        return c != nullptr ? c->getNumericCount() : 0;
    }

    // Type data, by offset from the start of the record.
    int32_t loadS32(unsigned offset) const { return bent::loadBES32(bytes() + offset); }
    float loadF32(unsigned offset) const { return bent::loadBEF32(bytes() + offset); }
    const void* loadRel(unsigned offset) const { return bent::loadSelfRel(bytes() + offset); }

protected:
    NodeData() = default;
};

// The resource: the node table, the saveable and global tables and an
// optional debug record whose first word points at the graph's name.
class NodeGraphResource {
public:
    static constexpr unsigned kHeaderSize = 32;

    static const NodeGraphResource* at(const void* bytes) {
        return static_cast<const NodeGraphResource*>(bytes);
    }

    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
    unsigned getNodeCount() const { return bent::loadBE32(bytes()); }
    NodeData* getNode(unsigned i) const;
    unsigned getSaveableCount() const { return bent::loadBE32(bytes() + 12); }
    unsigned getSaveableIndex(unsigned i) const;
    unsigned getGlobalCount() const { return bent::loadBE32(bytes() + 20); }
    unsigned getGlobalIndex(unsigned i) const;
    const char* getGlobalName(unsigned i) const;
    // Null when absent.
    const void* getDebugRecord() const { return bent::loadSelfRel(bytes() + 28); }
    const char* getDebugName() const;

    // Load-time check of a resource of size bytes: its tables, every node
    // record's common header, names, starting values, custom attributes and
    // connections (with their curves) lie inside it, and every index names
    // a node or attribute that exists. Null when sound, else what is wrong.
    // The type data after the header is checked by the types' owners.
    static const char* findFault(const void* data, size_t size);
    // The same over bounds that may mark what the checks read. A record's
    // type word (written by the program) is not marked.
    static const char* findFault(const ResourceBounds& bounds);

protected:
    NodeGraphResource() = default;
};

}  // namespace twig
