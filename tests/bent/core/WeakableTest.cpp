#include "elem/bent/core/Weakable.h"

#include <gtest/gtest.h>

#include "elem/bent/core/Circular.h"
#include "elem/bent/core/Counted.h"

namespace {

struct Target : bent::Weakable {
    int value = 0;
};

// Weakable not first, so the pointer adjustment is exercised.
struct Padded {
    double pad[3];
};
struct OffsetTarget : Padded, bent::Weakable {};

struct Item : bent::Circular {
    explicit Item(int v) : v(v) {}
    int v;
};

std::vector<int> values(bent::CircularList<Item>& list) {
    std::vector<int> out;
    for (Item* i : list) out.push_back(i->v);
    return out;
}

int g_deleted = 0;
struct Shared : bent::Counted {
    ~Shared() override { ++g_deleted; }
};

}  // namespace

TEST(WeakPtr, AllPointersReadNullAfterTheTargetDies) {
    bent::WeakPtr<Target> a, b, c;
    {
        Target t;
        a = &t;
        b = &t;
        c = b;  // a copy joins the target's list
        EXPECT_EQ(a.get(), &t);
        EXPECT_EQ(c.get(), &t);
    }
    EXPECT_EQ(a.get(), nullptr);
    EXPECT_EQ(b.get(), nullptr);
    EXPECT_EQ(c.get(), nullptr);
    b.reset();
    EXPECT_EQ(b.get(), nullptr);
}

TEST(WeakPtr, ResettingOneLeavesTheOthers) {
    Target t;
    bent::WeakPtr<Target> a(&t), b(&t), c(&t);
    b.reset();
    EXPECT_EQ(a.get(), &t);
    EXPECT_EQ(b.get(), nullptr);
    EXPECT_EQ(c.get(), &t);
    {
        bent::WeakPtr<Target> copy(c);
        EXPECT_EQ(copy.get(), &t);
    }  // the copy unlinks itself
    t.clearWeakPtrList();
    EXPECT_EQ(a.get(), nullptr);
    EXPECT_EQ(c.get(), nullptr);
    EXPECT_EQ(t.weakPtrList, nullptr);
}

TEST(WeakPtr, RetargetingAndOffsetBases) {
    OffsetTarget x, y;
    bent::WeakPtr<OffsetTarget> p(&x);
    EXPECT_EQ(p.get(), &x);
    p = &y;
    EXPECT_EQ(p.get(), &y);
    EXPECT_EQ(x.weakPtrList, nullptr);
    p = nullptr;
    EXPECT_FALSE(p);
    EXPECT_EQ(y.weakPtrList, nullptr);
}

TEST(Circular, InsertMoveAndRemove) {
    bent::CircularList<Item> list;
    Item a(1), b(2), c(3);
    list.pushBack(&a);
    list.pushBack(&b);
    list.pushFront(&c);
    EXPECT_EQ(values(list), (std::vector<int>{3, 1, 2}));
    // insertPrev of a member of the same list moves it to the tail.
    list.pushBack(&c);
    EXPECT_EQ(values(list), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list.nextOf(&c), nullptr);
    bent::CircularList<Item>::remove(&b);
    EXPECT_EQ(values(list), (std::vector<int>{1, 3}));
    // removeNode on a ring of one changes nothing.
    b.removeNode();
    EXPECT_TRUE(b.alone());
    EXPECT_EQ(list.size(), 2);
}

TEST(Circular, InsertListNextSplicesAWholeRing) {
    bent::CircularList<Item> dst;
    Item a(1), b(2), x(10), y(11), z(12);
    dst.pushBack(&a);
    dst.pushBack(&b);
    // A ring x-y-z without a head, spliced in after a, x first.
    x.insertPrev(&y);
    y.insertNext(&z);
    a.insertListNext(&x);
    EXPECT_EQ(values(dst), (std::vector<int>{1, 10, 11, 12, 2}));
    // A lone node behaves as insertNext.
    Item w(5);
    dst.head.insertListNext(&w);
    EXPECT_EQ(values(dst), (std::vector<int>{5, 1, 10, 11, 12, 2}));
}

TEST(Counted, LastRefDeletes) {
    g_deleted = 0;
    auto* obj = new Shared;
    bent::ref<Shared> first(obj);
    {
        bent::ref<Shared> second = first;
        EXPECT_EQ(obj->count, 2);
        first.release();
        EXPECT_EQ(g_deleted, 0);
        EXPECT_EQ(obj->count, 1);
    }
    EXPECT_EQ(g_deleted, 1);
    // Reassigning to itself keeps the object alive.
    bent::ref<Shared> r(new Shared);
    r = r;
    EXPECT_EQ(g_deleted, 1);
    r = nullptr;
    EXPECT_EQ(g_deleted, 2);
}
