/*
 * Checks the registry behind DebugOption: options declared under one name share one record,
 * records are listed by name, stepping wraps, and 200 names are the limit. Records outlive the
 * DebugOption objects that declared them, so the tests use names of their own and count from
 * whatever is already there.
 */
#include "elem/bent/core/DebugOption.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "support/DieTrap.h"

using bent::DebugOption;
using bent::DebugOptionShared;

namespace {

std::vector<int> g_calls;
void record(int v) { g_calls.push_back(v); }

}  // namespace

TEST(DebugOption, DeclarationsOfOneNameShareARecordAndTheLastWins) {
    DebugOption first("test/shared", 1, 0, 2);
    EXPECT_TRUE(first.isHidden());
    static const char* names[] = {"low", "mid", "high"};
    DebugOption second("test/shared", 2, 0, 3, names, bent::DEBUG_OPTION_SHOWN, record);
    EXPECT_EQ(first.shared, second.shared);
    EXPECT_EQ(first.get(), 2);
    EXPECT_EQ(first.shared->max, 3);
    EXPECT_EQ(first.shared->valueNames, names);
    EXPECT_FALSE(first.isHidden());
    EXPECT_EQ(DebugOption::findShared("test/shared"), first.shared);
    EXPECT_EQ(DebugOption::findShared("test/never declared"), nullptr);
    DebugOption plain("test/shared");  // only finds it
    EXPECT_EQ(plain.get(), 2);
}

TEST(DebugOption, RegistryListsNamesInStrcmpOrder) {
    DebugOption b("acquire/get all inventions", 0, 0, 2);
    DebugOption a("Letter box", 0, 0, 2);
    DebugOption c("render/wireframe", 0, 0, 2);
    std::vector<std::string> seen;
    for (int i = 0; i < DebugOption::getSharedCount(); ++i)
        seen.push_back(DebugOption::getShared(i)->name);
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_LT(std::strcmp(seen[i - 1].c_str(), seen[i].c_str()), 0);
    auto pos = [&](const char* n) { return std::find(seen.begin(), seen.end(), n) - seen.begin(); };
    // Capitals come before small letters in strcmp, so L sorts ahead of a.
    EXPECT_LT(pos("Letter box"), pos("acquire/get all inventions"));
    EXPECT_LT(pos("acquire/get all inventions"), pos("render/wireframe"));
}

TEST(DebugOption, SteppingWrapsAndSetDoesNotClamp) {
    g_calls.clear();
    DebugOption o("test/step", 1, 0, 2, record);
    DebugOptionShared& s = *o.shared;
    // The maximum is exclusive: with 0 to 2 the values are 0 and 1, so stepping up from 1 gives 0
    // and down from 0 gives 1.
    ++s;
    EXPECT_EQ(o.get(), 0);
    --s;
    EXPECT_EQ(o.get(), 1);
    s.set(7);  // a script may store anything
    EXPECT_EQ(o.get(), 7);
    // 7 + 1 is past the maximum and wraps to 0, while 7 - 1 = 6 is not below the minimum and
    // stays, though out of range.
    ++s;
    EXPECT_EQ(o.get(), 0);
    s.set(7);
    --s;
    EXPECT_EQ(o.get(), 6);
    s.setRange(0, 3);
    EXPECT_EQ(o.get(), 0);
    s.setRange(0, 5);  // in range: no change, no call
    // One call for each change in the order above; neither the declaration with 1 nor the last
    // setRange made one.
    EXPECT_EQ(g_calls, (std::vector<int>{0, 1, 7, 0, 7, 6, 0}));
}

TEST(DebugOption, TheRegistryHoldsTwoHundredNames) {
    static std::vector<std::string> names;
    // With room reserved the vector does not move its strings, so the c_str() pointers given to
    // the options stay good until names is cleared.
    names.reserve(300);
    int start = DebugOption::getSharedCount();
    for (int i = start; i < 200; ++i) {
        names.push_back("test/many/" + std::to_string(i));
        DebugOption o(names.back().c_str(), i, 0, 1000);
    }
    EXPECT_EQ(DebugOption::getSharedCount(), 200);
    for (int i = 0; i < 200; ++i) {
        DebugOptionShared* s = DebugOption::getShared(i);
        // Sorting puts test/many/100 before test/many/20, so the number is read from the name, not
        // from the index; it must match the value stored with it.
        if (std::strncmp(s->name, "test/many/", 10) == 0) {
            EXPECT_EQ(s->value, std::stoi(s->name + 10));
        }
    }
    auto msg = catchDie([] { DebugOption extra("test/one too many", 0, 0, 2); });
    // The names made here go again, so later declarations find room.
    for (const std::string& n : names) EXPECT_TRUE(DebugOption::forgetShared(n.c_str()));
    names.clear();
    EXPECT_EQ(DebugOption::getSharedCount(), start);
    // Asserted after the clean-up, since a failed ASSERT leaves the test at once.
    ASSERT_TRUE(msg);
    EXPECT_EQ(*msg, "Too many debug options: no room for 'test/one too many' after 200.");
    EXPECT_FALSE(DebugOption::forgetShared("test/one too many"));
    // A forgotten name's record serves the next name.
    DebugOption again("test/many/again", 5, 0, 10);
    EXPECT_EQ(DebugOption::findShared("test/many/again")->value, 5);
    EXPECT_TRUE(DebugOption::forgetShared("test/many/again"));
    EXPECT_EQ(DebugOption::getSharedCount(), start);
}
