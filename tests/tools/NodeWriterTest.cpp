/*
 * Serialises node graphs and walks the resulting bytes to check tables, records, connections and
 * type data. Most tests share the graph from twoNodes, in which node 0 drives node 1 through two
 * connections, so that incoming chains and shared targets have something to show. Reading starts
 * at the blob's header, goes through record to a node and from there through rel and text along
 * self-relative pointers. Field offsets are written out as numbers, so a change of the record
 * layout has to be carried into these tests by hand.
 */
#include "reswrite/NodeWriter.h"

#include <gtest/gtest.h>

#include <cstring>

#include "elem/bent/data/BigEndian.h"

namespace {

using reswrite::ConnectionDesc;
using reswrite::NodeDesc;
using reswrite::NodeGraphDesc;

// Follows a self-relative pointer inside the blob; null for 1.
const uint8_t* rel(const reswrite::Blob& b, size_t field) {
    return static_cast<const uint8_t*>(bent::loadSelfRel(b.bytes.data() + field));
}

const uint8_t* rel(const uint8_t* field) {
    return static_cast<const uint8_t*>(bent::loadSelfRel(field));
}

const char* text(const uint8_t* field) { return reinterpret_cast<const char*>(rel(field)); }

// Two hops: header word 4 points at a table of 4-byte self-relative pointers, and entry i of that
// table points at the record.
const uint8_t* record(const reswrite::Blob& b, unsigned i) { return rel(rel(b, 4) + 4 * i); }

NodeGraphDesc twoNodes() {
    NodeGraphDesc desc;
    NodeDesc a;
    a.type = "timer";
    a.name = "clock";
    a.values = {0, 10, 1, 1, 0, 0, 0, 42};
    a.customNumeric = {"extra"};
    // The names are given out of order, so the sorted order checked later can't come from copying
    // the input.
    a.customStrings = {{"zeta", "last"}, {"alpha", "first"}};
    ConnectionDesc c;
    c.sourceAttr = 6;
    c.destNode = 1;
    c.destAttr = 0;
    c.scale = 2.0f;
    c.postScale = 0.5f;
    c.hasCurve = true;
    c.curve.postInfinity = 1;
    c.curve.keys = {{0, 0, 1, 1}, {1, 2, 1, 1}};
    ConnectionDesc wake;
    wake.sourceAttr = 0xFF;
    wake.destNode = 1;
    wake.destAttr = 3;
    a.connections = {c, wake};
    NodeDesc b;
    b.type = "locator";
    b.name = "spot";
    b.values = {1, 0, 0, 0};
    // The type data is built apart from the values and lands behind the record's 28-byte header.
    b.typeData = reswrite::locatorData(0, {7, 9});
    desc.nodes = {a, b};
    desc.saveable = {1, 0};
    desc.globals = {{1, "theSpot"}};
    desc.hasDebugRecord = true;
    desc.debugName = "levels/test";
    return desc;
}

TEST(NodeWriterTest, GraphTables) {
    reswrite::Blob b = reswrite::makeNodeGraph(twoNodes());
    const uint8_t* base = b.bytes.data();
    EXPECT_EQ(bent::loadBE32(base), 2u);
    EXPECT_EQ(bent::loadBE32(base + 12), 2u);
    EXPECT_EQ(bent::loadBE32(rel(b, 16)), 1u);
    // The saveable flags take a 32-bit word each, so the second node's 0 is at offset 4.
    EXPECT_EQ(bent::loadBE32(rel(b, 16) + 4), 0u);
    EXPECT_EQ(bent::loadBE32(base + 20), 1u);
    EXPECT_EQ(bent::loadBE32(rel(b, 24)), 1u);
    // A globals entry is the node's index followed by a pointer to its name, hence the + 4 before
    // the last hop.
    EXPECT_STREQ(text(rel(b, 24) + 4), "theSpot");
    EXPECT_STREQ(text(rel(b, 28)), "levels/test");
    EXPECT_EQ(b.size() % 4, 0u);

    NodeGraphDesc bare;
    reswrite::Blob e = reswrite::makeNodeGraph(bare);
    EXPECT_EQ(bent::loadBE32(e.bytes.data()), 0u);
    // An empty graph keeps its header, with the tables it lacks stored as null pointers rather
    // than as pointers to empty arrays.
    EXPECT_EQ(rel(e, 28), nullptr);
    EXPECT_EQ(rel(e, 16), nullptr);
}

TEST(NodeWriterTest, RecordsAttributesAndCustomBlock) {
    reswrite::Blob b = reswrite::makeNodeGraph(twoNodes());
    const uint8_t* a = record(b, 0);
    EXPECT_STREQ(text(a), "timer");
    EXPECT_STREQ(text(a + 4), "clock");
    // The last of the eight values; reading index 7 shows that the array is written whole and in
    // order.
    EXPECT_EQ(bent::loadBEF32(rel(a + 8) + 4 * 7), 42.0f);
    EXPECT_EQ(bent::loadBE16(a + 20), 8u);
    EXPECT_EQ(bent::loadBE16(a + 22), 2u);

    const uint8_t* custom = rel(a + 12);
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(bent::loadBE16(custom + 8), 1u);
    EXPECT_EQ(bent::loadBE16(custom + 10), 2u);
    EXPECT_STREQ(text(rel(custom)), "extra");
    // Strings are sorted by name.
    const uint8_t* strings = rel(custom + 4);
    EXPECT_STREQ(text(strings), "alpha");
    EXPECT_STREQ(text(strings + 4), "first");
    EXPECT_STREQ(text(strings + 8), "zeta");
    EXPECT_STREQ(text(strings + 12), "last");

    // The locator's type data follows its header, cell IDs out of line.
    const uint8_t* l = record(b, 1);
    EXPECT_EQ(rel(l + 12), nullptr);
    EXPECT_EQ(bent::loadBES32(l + 28), 0);
    EXPECT_EQ(bent::loadBE32(l + 32), 2u);
    EXPECT_EQ(bent::loadBE16(rel(l + 36)), 7u);
    EXPECT_EQ(bent::loadBE16(rel(l + 36) + 2), 9u);
}

TEST(NodeWriterTest, ConnectionsCurvesAndIncomingChains) {
    reswrite::Blob b = reswrite::makeNodeGraph(twoNodes());
    // Connection records are 24 bytes apart: scale at 0, curve pointer at 4, post-scale at 8, the
    // attribute bytes at 12 and 13, the node indices at 16 and 18, and the chain pointer at 20.
    const uint8_t* conns = rel(record(b, 0) + 16);
    EXPECT_EQ(bent::loadBEF32(conns), 2.0f);
    EXPECT_EQ(bent::loadBEF32(conns + 8), 0.5f);
    EXPECT_EQ(conns[12], 6);
    EXPECT_EQ(conns[13], 0);
    // The description names no source node; 0 is the index of the node that lists the connection.
    EXPECT_EQ(bent::loadBE16(conns + 16), 0u);
    EXPECT_EQ(bent::loadBE16(conns + 18), 1u);
    const uint8_t* curve = rel(conns + 4);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve[1], 1);
    EXPECT_EQ(bent::loadBE32(curve + 4), 2u);
    // Keys take 16 bytes each, so 16 + 4 is the second float of key 1.
    EXPECT_EQ(bent::loadBEF32(rel(curve + 8) + 16 + 4), 2.0f);

    const uint8_t* wake = conns + 24;
    EXPECT_EQ(wake[12], 0xFF);
    EXPECT_EQ(rel(wake + 4), nullptr);

    // Node 1's incoming chain runs through both connections; node 0 has none.
    EXPECT_EQ(rel(record(b, 0) + 24), nullptr);
    // The chain starts in the destination's record but runs through the records stored with the
    // source, each pointing at the next; null ends it.
    EXPECT_EQ(rel(record(b, 1) + 24), conns);
    EXPECT_EQ(rel(conns + 20), wake);
    EXPECT_EQ(rel(wake + 20), nullptr);
}

TEST(NodeWriterTest, NestedTypeDataAndTransforms) {
    NodeGraphDesc desc;
    NodeDesc seq;
    seq.type = "sequencer";
    seq.name = "s";
    seq.values.assign(12, 0.0f);
    reswrite::DataBlock lists;
    // Blocks nest: the table holds two pointers, each to a two-byte list of its own. The 0xFF that
    // opens the second reads back as -1.
    lists.ptr(reswrite::DataBlock().u8(2).u8(0)).ptr(reswrite::DataBlock().u8(0xFF).u8(0));
    seq.typeData.s32(2).ptr(lists);
    NodeDesc t;
    t.type = "transform";
    t.name = "t";
    t.values.assign(10, 0.0f);
    t.typeData = reswrite::transformData(-1, true);
    desc.nodes = {seq, t};
    reswrite::Blob b = reswrite::makeNodeGraph(desc);

    const uint8_t* s = record(b, 0);
    EXPECT_EQ(bent::loadBES32(s + 28), 2);
    const uint8_t* table = rel(s + 32);
    EXPECT_EQ(rel(table)[0], 2);
    EXPECT_EQ(static_cast<int8_t>(rel(table + 4)[0]), -1);

    const uint8_t* tr = record(b, 1);
    EXPECT_EQ(bent::loadBES32(tr + 28), -1);
    // Byte 82 of the record is byte 54 of the type data, past the 28-byte header; it holds the
    // true passed to transformData.
    EXPECT_EQ(tr[82], 1);
}

}  // namespace
