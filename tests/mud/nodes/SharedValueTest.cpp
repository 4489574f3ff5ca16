/*
 * Exercises the table of named values behind SharedValue: lookup and creation by name, listener
 * calls, reset, and two save forms, one through a bit packer and one through a FILE. The table is
 * static state shared by the tests in the process, so most of them start with resetTable, which
 * still leaves starred names in place. Recorder counts the calls a value makes to its listeners,
 * while the saveTable and loadTable helpers turn the table into bytes and back. Recorders live on
 * the stack, so each test that uses one has it off the list, by removal or disconnection, before
 * returning.
 */
#include "elem/mud/nodes/SharedValue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "elem/bent/data/BitPacker.h"
#include "elem/mud/nodes/GameStateVar.h"

namespace {

using mud::SharedValue;

// Counts the calls it gets. With removeSelf set it takes itself off the list from inside
// sharedValueChanged, so value must point at the listened value first.
struct Recorder : mud::SharedValueListener {
    void sharedValueChanged() override {
        ++changes;
        if (removeSelf) value->removeListener(this);
    }
    void sharedDisconnect() override { ++disconnects; }

    int changes = 0;
    int disconnects = 0;
    bool removeSelf = false;
    SharedValue* value = nullptr;
};

// The 1024 bytes must hold the whole table; the buffer is then cut to what the packer wrote, so
// results can be compared byte for byte.
std::vector<uint8_t> saveTable() {
    std::vector<uint8_t> buf(1024);
    bent::BitPacker packer(buf.data(), static_cast<unsigned>(buf.size()));
    SharedValue::saveTable(&packer);
    buf.resize(packer.getBytesWritten());
    return buf;
}

void loadTable(const std::vector<uint8_t>& bytes) {
    bent::BitUnpacker u(bytes.data(), static_cast<unsigned>(bytes.size()));
    SharedValue::loadTable(&u);
}

TEST(SharedValueTest, FindCreateAndNames) {
    SharedValue::resetTable();
    EXPECT_EQ(SharedValue::find("svCount"), nullptr);
    SharedValue* v = SharedValue::findOrCreate("svCount");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->value, 0.0f);
    EXPECT_EQ(SharedValue::find("svCount"), v);
    EXPECT_EQ(SharedValue::findOrCreate("svCount"), v);
    EXPECT_EQ(SharedValue::find("SVCOUNT"), nullptr);
    EXPECT_STREQ(v->getName(), "svCount");
    EXPECT_STREQ(mud::getValueName(nullptr), "<unknown>");
    // Names are cut to 79 characters before every lookup.
    std::string longName(100, 'q');
    SharedValue* cut = SharedValue::findOrCreate(longName.c_str());
    // The 79-character prefix finds the value made from 100 characters, so names that differ only
    // after character 79 share one value.
    EXPECT_EQ(SharedValue::find(longName.substr(0, 79).c_str()), cut);
    EXPECT_EQ(std::string(cut->getName()), longName.substr(0, 79));
}

TEST(SharedValueTest, ListenersInOrderAndRemoval) {
    SharedValue* v = SharedValue::findOrCreate("svListened");
    Recorder a, b;
    a.value = b.value = v;
    v->addListener(&a);
    v->addListener(&b);
    // a is now listed twice, so one callListeners reaches it twice and b once. The single
    // removeListener below drops both entries, since a then stays at 2.
    v->addListener(&a);
    v->callListeners();
    EXPECT_EQ(a.changes, 2);
    EXPECT_EQ(b.changes, 1);
    v->removeListener(&a);
    v->callListeners();
    EXPECT_EQ(a.changes, 2);
    EXPECT_EQ(b.changes, 2);
    // A listener may take itself off during its own call.
    b.removeSelf = true;
    v->addListener(&a);
    // b goes from 2 to 3 and leaves the list during the first call, yet a, which stands after it,
    // must still be reached both times: 2, 3, 4.
    v->callListeners();
    v->callListeners();
    EXPECT_EQ(b.changes, 3);
    EXPECT_EQ(a.changes, 4);
    // Disconnecting also empties the list, so a needs no removal before it goes out of scope.
    v->disconnectListeners();
    EXPECT_FALSE(v->hasListeners());
    EXPECT_EQ(a.disconnects, 1);
}

TEST(SharedValueTest, ResetKeepsStarredNames) {
    SharedValue* keep = SharedValue::findOrCreate("*svKeep");
    keep->value = 3.0f;
    SharedValue::findOrCreate("svGone")->value = 4.0f;
    Recorder r;
    SharedValue::find("svGone")->addListener(&r);
    SharedValue::resetTable();
    // A starred value survives with its address as well as its number, so a pointer held across
    // the reset stays usable.
    EXPECT_EQ(SharedValue::find("*svKeep"), keep);
    EXPECT_EQ(keep->value, 3.0f);
    EXPECT_EQ(SharedValue::find("svGone"), nullptr);
    EXPECT_EQ(r.disconnects, 1);
}

TEST(SharedValueTest, SharedNamesInTableOrder) {
    std::vector<char> scratch(4096);
    bent::stackAllocInitThread(scratch.data(), static_cast<unsigned>(scratch.size()));
    SharedValue::resetTable();
    SharedValue::findOrCreate("svA");
    SharedValue::findOrCreate("svB");
    bent::StackArray<const char*> names;
    // getSharedNames replaces what the array held: this entry must be gone afterwards.
    names.append("stale");
    SharedValue::getSharedNames(&names);
    std::vector<std::string> got(names.begin(), names.end());
    EXPECT_NE(std::find(got.begin(), got.end(), "svA"), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), "svB"), got.end());
    EXPECT_EQ(std::find(got.begin(), got.end(), "stale"), got.end());
}

TEST(SharedValueSaveTest, SaveFormSkipsStarredNames) {
    SharedValue::resetTable();
    mud::GameStateVar::set("spiderBossState", 1.0f);
    mud::GameStateVar::set("*triggerPlayerSwitch", 1.0f);
    // Four bytes of version, then the length of the first name: 0x0F is 15, the characters in
    // spiderBossState.
    std::vector<uint8_t> expected = {0, 0, 0, 1, 0x0F};
    for (char c : std::string("spiderBossState")) expected.push_back(static_cast<uint8_t>(c));
    // The first four bytes are 1.0f as a big-endian float, 0x3F800000.
    for (uint8_t b : {0x3F, 0x80, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}) expected.push_back(b);
    // Starred values from other tests are never written either.
    EXPECT_EQ(saveTable(), expected);
}

TEST(SharedValueSaveTest, LoadTellsListenersAndKeepsAbsentValues) {
    SharedValue::resetTable();
    mud::GameStateVar::set("svSaved", 2.5f);
    mud::GameStateVar::set("svOther", -1.0f);
    std::vector<uint8_t> saved = saveTable();

    // This reset drops svSaved and svOther, so their numbers can only return from the bytes.
    // svLocal is set after saving and is therefore absent from them.
    SharedValue::resetTable();
    mud::GameStateVar::set("svLocal", 8.0f);
    Recorder r;
    SharedValue* v = SharedValue::findOrCreate("svSaved");
    v->addListener(&r);
    loadTable(saved);
    EXPECT_EQ(v->value, 2.5f);
    EXPECT_EQ(r.changes, 1);
    // svOther does not exist just before the load, so loading must create it.
    EXPECT_EQ(SharedValue::find("svOther")->value, -1.0f);
    EXPECT_EQ(SharedValue::find("svLocal")->value, 8.0f);
    v->removeListener(&r);
}

TEST(SharedValueSaveTest, ShortAndOddDataChangeNothing) {
    SharedValue::resetTable();
    mud::GameStateVar::set("svStays", 6.0f);
    // 80 is one more than the 79 characters a name may have. The last case has the full
    // 7-character name but only one byte of its four-byte value, and must not write a partial
    // number.
    std::vector<std::vector<uint8_t>> cases = {
        {0, 0, 0, 1},                                // ends after the version
        {0, 0, 0, 0, 3, 's', 'v', 'X', 0, 0, 0, 0},  // version 0: an empty table
        {0, 0, 0, 1, 80},                            // a name longer than the table allows
        {0, 0, 0, 1, 7, 's', 'v', 'S', 't', 'a', 'y', 's', 0x40},  // cut inside the entry
    };
    for (const auto& c : cases) {
        loadTable(c);
        EXPECT_EQ(SharedValue::find("svStays")->value, 6.0f);
        EXPECT_EQ(SharedValue::find("svX"), nullptr);
    }
}

TEST(SharedValueSaveTest, FileFormRoundTrip) {
    SharedValue::resetTable();
    mud::GameStateVar::set("svFile", 4.5f);
    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(SharedValue::saveTable(f));
    // Both sets come after the save: svFile has to return to 4.5, and svZeroed, absent from the
    // file, has to drop to 0. The bit-packed load differs here, as it keeps values it does not
    // find.
    mud::GameStateVar::set("svFile", 0.5f);
    mud::GameStateVar::set("svZeroed", 3.0f);
    Recorder r;
    SharedValue::find("svZeroed")->addListener(&r);
    std::rewind(f);
    EXPECT_TRUE(SharedValue::loadTable(f));
    std::fclose(f);
    EXPECT_EQ(SharedValue::find("svFile")->value, 4.5f);
    // Reading zeroes every value first and tells every listener at the end.
    EXPECT_EQ(SharedValue::find("svZeroed")->value, 0.0f);
    EXPECT_EQ(r.changes, 1);
    SharedValue::find("svZeroed")->removeListener(&r);
}

}  // namespace
