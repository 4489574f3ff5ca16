/*
 * Checks that a load or unload note reaches the hooks built with its tag and no others, and that a
 * destroyed hook hears nothing more.
 */
#include "elem/mud/resource/ResourceLoadHook.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Recorder : mud::ResourceLoadHookBase {
    explicit Recorder(uint32_t t) : ResourceLoadHookBase(t) {}
    void onLoad(void*, int size) override { events.push_back(size); }
    void onUnload(void*, int size) override { events.push_back(-size); }
    std::vector<int> events;
};

}  // namespace

TEST(ResourceLoadHook, OnlyHooksOfTheTagAreToldAndDestroyedHooksLeave) {
    Recorder a(1), b(2);
    {
        // The inner scope destroys c before the second note for tag 1, which must then reach a
        // alone.
        Recorder c(1);
        mud::noteLoad(1, nullptr, 10);
        mud::noteUnload(2, nullptr, 20);
        EXPECT_EQ(c.events, (std::vector<int>{10}));
    }
    mud::noteLoad(1, nullptr, 30);
    EXPECT_EQ(a.events, (std::vector<int>{10, 30}));
    EXPECT_EQ(b.events, (std::vector<int>{-20}));
}
