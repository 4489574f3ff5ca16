/*
 * Reads the tables of a node-graph resource in place and checks at load that following them stays
 * inside it. The accessors do no range checks, so findFault has to pass before they are used on
 * loaded data. It works on byte offsets through ResourceBounds in two passes over the nodes: first
 * headers, names, starting values and custom attributes, then connections, which index into other
 * nodes. The saveable, global and debug data come last. The first fault ends the check and is
 * returned as a message.
 */
#include "elem/resdata/NodeData.h"

#include <cstdio>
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

// The string table holds pairs of pointers, name then value. String 3 has its name in word 6 and
// its value in word 7, at bytes 24 and 28.
const char* NodeCustomAttrs::getStringName(unsigned i) const {
    return nameAt(static_cast<const uint8_t*>(bent::loadSelfRel(bytes() + 4)), 2 * i);
}

const char* NodeCustomAttrs::getStringValue(unsigned i) const {
    return nameAt(static_cast<const uint8_t*>(bent::loadSelfRel(bytes() + 4)), 2 * i + 1);
}

// Searches the half-open range [lo, hi), so an empty table gives null without its pointer being
// read. The names must be in strcmp order.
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

// The caller keeps i below getNodeCount(). Const is cast away because setCachedType overwrites the
// record's first word, so the resource must sit in writable memory when types are cached.
NodeData* NodeGraphResource::getNode(unsigned i) const {
    const uint8_t* table = static_cast<const uint8_t*>(bent::loadSelfRel(bytes() + 4));
    // The program caches type indices in the records it builds from.
    return const_cast<NodeData*>(static_cast<const NodeData*>(bent::loadSelfRel(table + 4 * i)));
}

unsigned NodeGraphResource::getSaveableIndex(unsigned i) const {
    const uint8_t* table = static_cast<const uint8_t*>(bent::loadSelfRel(bytes() + 16));
    return bent::loadBE32(table + 4 * i);
}

// A global entry is 8 bytes, a node index and then a self-relative name pointer. Entry 2 has its
// index at byte 16 and its name pointer at 20.
unsigned NodeGraphResource::getGlobalIndex(unsigned i) const {
    const uint8_t* table = static_cast<const uint8_t*>(bent::loadSelfRel(bytes() + 24));
    return bent::loadBE32(table + 8 * i);
}

const char* NodeGraphResource::getGlobalName(unsigned i) const {
    const uint8_t* table = static_cast<const uint8_t*>(bent::loadSelfRel(bytes() + 24));
    return static_cast<const char*>(bent::loadSelfRel(table + 8 * i + 4));
}

// Null has two causes: the resource has no debug record, or the record's name pointer is null.
const char* NodeGraphResource::getDebugName() const {
    const void* debug = getDebugRecord();
    if (debug == nullptr) return nullptr;
    return static_cast<const char*>(bent::loadSelfRel(debug));
}

namespace {

// Checks one node's custom attribute record at offset custom. The node's index serves only the
// messages; attributes is the node's full attribute count.
const char* customFault(const ResourceBounds& b, int64_t custom, unsigned index,
                        unsigned attributes) {
    if (!b.read(custom, NodeData::kCustomAttrsSize))
        return resourceFault("the custom attributes of node %u lie outside the resource", index);
    unsigned numeric = bent::loadBE16(b.at(custom + 8));
    unsigned strings = bent::loadBE16(b.at(custom + 10));
    // The numeric attributes are the last ones of the node, so they cannot outnumber its
    // attributes. With 5 attributes and 3 numeric ones, they are attributes 2 to 4.
    if (numeric > attributes)
        return resourceFault("node %u names %u custom attributes of its %u", index, numeric,
                             attributes);
    int64_t table;
    if (numeric > 0) {
        if (!b.target(custom, &table) || !b.read(table, 4 * int64_t{numeric}))
            return resourceFault("the custom names of node %u run outside the resource", index);
        for (unsigned k = 0; k < numeric; ++k)
            if (!b.textAt(table + 4 * k))
                return resourceFault("custom name %u of node %u lies outside the resource", k,
                                     index);
    }
    if (strings > 0) {
        if (!b.target(custom + 4, &table) || !b.read(table, 8 * int64_t{strings}))
            return resourceFault("the custom strings of node %u run outside the resource", index);
        // Here k counts pointers, two for each string, so k / 2 gives the string's number:
        // pointers 6 and 7 both report string 3.
        for (unsigned k = 0; k < 2 * strings; ++k)
            if (!b.textAt(table + 4 * k))
                return resourceFault("custom string %u of node %u lies outside the resource", k / 2,
                                     index);
    }
    return nullptr;
}

}  // namespace

const char* NodeGraphResource::findFault(const void* data, size_t size) {
    return findFault(ResourceBounds(data, size));
}

// The returned text lies in a buffer that the next fault overwrites, so a caller that keeps it
// must copy it.
const char* NodeGraphResource::findFault(const ResourceBounds& b) {
    if (b.size() < kHeaderSize)
        return resourceFault("%u bytes are too few for the header", unsigned(b.size()));
    // The size was tested just above, so the result is not needed; the call lets the bounds mark
    // the header as read.
    b.read(0, kHeaderSize);
    const NodeGraphResource* res = at(b.at(0));
    const uint32_t n = res->getNodeCount();
    int64_t nodes = 0;
    // The product is taken in 64 bits: 0x40000000 nodes times 4 would wrap to 0 in 32 bits and
    // pass as an empty table.
    if (n > 0 && (!b.target(4, &nodes) || !b.read(nodes, 4 * int64_t{n})))
        return resourceFault("the table of %u nodes runs outside the resource", n);

    // Headers first: connections name other nodes' attribute counts.
    for (uint32_t i = 0; i < n; ++i) {
        int64_t rec;
        if (!b.target(nodes + 4 * i, &rec) || !b.inside(rec, NodeData::kHeaderSize))
            return resourceFault("node %u lies outside the resource", i);
        // The whole header was tested above, and marking starts at byte 4 to leave out the type
        // word, which setCachedType may rewrite later.
        b.read(rec + 4, NodeData::kHeaderSize - 4);
        // The first word is followed as a pointer to the type name, so this check must run before
        // a type index is cached there.
        if (!b.textAt(rec)) return resourceFault("the type name of node %u lies outside", i);
        if (!b.textAt(rec + 4)) return resourceFault("the name of node %u lies outside", i);
        unsigned a = bent::loadBE16(b.at(rec + 20));
        int64_t values;
        if (a > 0 && (!b.target(rec + 8, &values) || !b.read(values, 4 * int64_t{a})))
            return resourceFault("the %u starting values of node %u run outside the resource", a,
                                 i);
        int64_t custom;
        // Custom attributes are optional, so a failed target skips the check and is not a fault.
        if (b.target(rec + 12, &custom)) {
            if (const char* why = customFault(b, custom, i, a)) return why;
        }
    }
    for (uint32_t i = 0; i < n; ++i) {
        int64_t rec;
        // The same call succeeded for each node in the first pass, so its result needs no test
        // here or for destRec below.
        b.target(nodes + 4 * i, &rec);
        unsigned a = bent::loadBE16(b.at(rec + 20));
        unsigned c = bent::loadBE16(b.at(rec + 22));
        int64_t conns = 0;
        if (c > 0 &&
            (!b.target(rec + 16, &conns) || !b.read(conns, int64_t{NodeConnection::kSize} * c)))
            return resourceFault("the %u connections of node %u run outside the resource", c, i);
        for (unsigned k = 0; k < c; ++k) {
            int64_t conn = conns + int64_t{NodeConnection::kSize} * k;
            unsigned src = b.at(conn)[12];
            unsigned destAttr = b.at(conn)[13];
            unsigned dest = bent::loadBE16(b.at(conn + 18));
            // The wake-only value 0xFF is exempt because no attribute is read for it. With 3
            // attributes, sources 0 to 2 and 255 pass. Destinations have no such exemption.
            if (src != NodeConnection::kWakeOnly && src >= a)
                return resourceFault("connection %u of node %u reads attribute %u of %u", k, i, src,
                                     a);
            // This must come before the destination's record is looked up, since dest indexes the
            // node table.
            if (dest >= n)
                return resourceFault("connection %u of node %u names node %u of %u", k, i, dest, n);
            int64_t destRec;
            b.target(nodes + 4 * dest, &destRec);
            unsigned destCount = bent::loadBE16(b.at(destRec + 20));
            if (destAttr >= destCount)
                return resourceFault(
                    "connection %u of node %u writes attribute %u of node %u, "
                    "which has %u",
                    k, i, destAttr, dest, destCount);
            int64_t curve;
            // A connection without a curve is a direct link and needs no further check.
            if (b.target(conn + 4, &curve)) {
                if (const char* why = CurveData::findFault(b, curve)) {
                    // The text lives in the buffer the next fault writes.
                    char curveFault[160];
                    std::snprintf(curveFault, sizeof curveFault, "%s", why);
                    return resourceFault("connection %u of node %u: %s", k, i, curveFault);
                }
            }
        }
    }

    const uint32_t s = res->getSaveableCount();
    int64_t saveable;
    if (s > 0 && (!b.target(16, &saveable) || !b.read(saveable, 4 * int64_t{s})))
        return resourceFault("the table of %u saveable nodes runs outside the resource", s);
    // Each entry is a plain node index, tested here so that it can be passed on to getNode, which
    // does not check it.
    for (uint32_t i = 0; i < s; ++i) {
        uint32_t index = bent::loadBE32(b.at(saveable + 4 * i));
        if (index >= n) return resourceFault("saveable entry %u names node %u of %u", i, index, n);
    }
    const uint32_t g = res->getGlobalCount();
    int64_t globals;
    if (g > 0 && (!b.target(24, &globals) || !b.read(globals, 8 * int64_t{g})))
        return resourceFault("the table of %u global nodes runs outside the resource", g);
    for (uint32_t i = 0; i < g; ++i) {
        uint32_t index = bent::loadBE32(b.at(globals + 8 * i));
        if (index >= n) return resourceFault("global entry %u names node %u of %u", i, index, n);
        if (!b.textAt(globals + 8 * i + 4))
            return resourceFault("the name of global entry %u lies outside the resource", i);
    }
    int64_t debug;
    // The debug record may be absent and its name may be null, but a record that is present must
    // have its first word inside the resource.
    if (b.target(28, &debug) && (!b.read(debug, 4) || !b.textOrNull(debug)))
        return resourceFault("the debug record lies outside the resource");
    return nullptr;
}

}  // namespace twig
