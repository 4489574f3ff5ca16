/*
 * Tests how a game state variable binds by name to an entry in the shared value table, stores
 * through it and hears of changes. The table outlives a single test, so each test resets it first.
 * Listeners count their notices, which shows who is told about a store and who is not. Resetting
 * the table in the middle of a test breaks the binding and brings out how variables behave while
 * unbound.
 */
#include "elem/mud/nodes/GameStateVar.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using mud::GameStateVar;
using mud::SharedValue;

struct Counter : mud::SharedValueListener {
    void sharedValueChanged() override { ++changes; }
    int changes = 0;
};

// A subclass that sees its own change notices.
struct Watched : GameStateVar {
    Watched(const char* name, float v) : GameStateVar(name, v) {}
    void sharedValueChanged() override { ++changes; }
    int changes = 0;
};

TEST(GameStateVarTest, BindingAndStores) {
    SharedValue::resetTable();
    Counter other;
    SharedValue::findOrCreate("gsvLevel")->value = 2.0f;
    SharedValue::find("gsvLevel")->addListener(&other);
    {
        GameStateVar v("gsvLevel");
        // Constructed without a value, the variable takes over the existing 2 and stores nothing,
        // so the listener hears nothing.
        EXPECT_EQ(v.getBound(), SharedValue::find("gsvLevel"));
        EXPECT_EQ(v.get(), 2.0f);
        EXPECT_EQ(other.changes, 0);
        v = 3.0f;
        EXPECT_EQ(SharedValue::find("gsvLevel")->value, 3.0f);
        // Every store tells the listeners, changed or not.
        v = 3.0f;
        EXPECT_EQ(other.changes, 2);
    }
    // The destroyed variable no longer listens.
    GameStateVar::set("gsvLevel", 1.0f);
    EXPECT_EQ(other.changes, 3);
    // The counter lives on this function's stack while the entry stays in the table, so it has to
    // be taken off before the test returns.
    SharedValue::find("gsvLevel")->removeListener(&other);
}

TEST(GameStateVarTest, InitialStoreIsNotToldToItself) {
    SharedValue::resetTable();
    Counter other;
    SharedValue::findOrCreate("gsvBoss")->addListener(&other);
    Watched w("gsvBoss", 5.0f);
    EXPECT_EQ(SharedValue::find("gsvBoss")->value, 5.0f);
    EXPECT_EQ(other.changes, 1);
    // The constructor's store of 5 reaches the other listener but not the variable making it; the
    // later store by name reaches both.
    EXPECT_EQ(w.changes, 0);
    GameStateVar::set("gsvBoss", 6.0f);
    EXPECT_EQ(w.changes, 1);
    SharedValue::find("gsvBoss")->removeListener(&other);
}

TEST(GameStateVarTest, InitCreatesWithTheDefaultOnly) {
    SharedValue::resetTable();
    GameStateVar fresh;
    fresh.init("gsvNew", 5.0f);
    EXPECT_EQ(fresh.get(), 5.0f);
    GameStateVar::set("gsvOld", 2.0f);
    GameStateVar old;
    old.init("gsvOld", 5.0f);
    // The entry already exists, so its 2 wins over the default of 5.
    EXPECT_EQ(old.get(), 2.0f);
    // Bound already: a second init changes nothing.
    old.init("gsvNew", 9.0f);
    EXPECT_STREQ(old.getName(), "gsvOld");
}

TEST(GameStateVarTest, ResetDisconnectsAndTheNextGetBindsAgain) {
    SharedValue::resetTable();
    GameStateVar v("gsvReset", 4.0f);
    SharedValue::resetTable();
    EXPECT_EQ(v.getBound(), nullptr);
    EXPECT_EQ(SharedValue::find("gsvReset"), nullptr);
    // Unbound stores go by name without binding.
    v = 7.0f;
    EXPECT_EQ(v.getBound(), nullptr);
    EXPECT_EQ(SharedValue::find("gsvReset")->value, 7.0f);
    SharedValue::resetTable();
    // get() binds again and finds a new entry at 0; neither the initial 4 nor the later 7 survives
    // a reset.
    EXPECT_EQ(v.get(), 0.0f);
    EXPECT_EQ(v.getBound(), SharedValue::find("gsvReset"));
}

// A name longer than 49 characters keeps all the table allows, so two
// variables that differ late in the name bind to two values.
TEST(GameStateVarTest, LongNamesBindToTheirOwnValues) {
    SharedValue::resetTable();
    std::string base(60, 'n');
    GameStateVar a((base + "A").c_str(), 1.0f);
    GameStateVar b((base + "B").c_str(), 2.0f);
    // The reset forces both variables to bind again from the names they hold themselves. Had those
    // been cut before character 61, a and b would share one entry and b would read 10.
    SharedValue::resetTable();
    EXPECT_EQ(a.get(), 0.0f);
    a = 10.0f;
    EXPECT_EQ(b.get(), 0.0f);
    EXPECT_EQ(SharedValue::find((base + "A").c_str())->value, 10.0f);
    EXPECT_STREQ(a.getName(), (base + "A").c_str());
    std::string tooLong(100, 'x');
    GameStateVar c(tooLong.c_str());
    // A name of 100 characters is cut to its first 79.
    EXPECT_EQ(std::string(c.getName()), tooLong.substr(0, 79));
}

}  // namespace
