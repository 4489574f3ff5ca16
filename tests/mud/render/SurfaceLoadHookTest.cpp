#include "elem/mud/render/SurfaceLoadHook.h"

#include <gtest/gtest.h>

#include <string>

#include "elem/bent/memory/Heap.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/resource/ResourceLoadHook.h"
#include "elem/mud/resource/TDResourceManager.h"
#include "reswrite/ResourceWriter.h"
#include "reswrite/SurfaceWriter.h"
#include "support/DieTrap.h"
#include "support/DiscFolder.h"

namespace {

reswrite::Blob surface() {
    reswrite::Picture p;
    p.width = p.height = 8;
    p.rgba.assign(64, 0xFF336699u);
    return reswrite::makeSurface({p}, reswrite::SurfaceDesc());
}

std::vector<uint8_t> surfaceFile() {
    reswrite::Blob surf = surface();
    reswrite::ResourceFileWriter w;
    w.addResource("tex", reswrite::tag("surf"), surf);
    return w.build();
}

TEST(SurfaceLoadHookTest, SurfacesAreCheckedAsTheirFilesLoad) {
    mud::installSurfaceLoadHook();
    mud::installSurfaceLoadHook();  // once is enough
    DiscFolder disc;
    disc.write("good.res", surfaceFile());
    tandrel::initResourceManager();
    tandrel::loadResFile("good.res", 0, 0);
    EXPECT_NE(mud::findResource<twig::SurfaceResource>("tex"), nullptr);
    tandrel::unloadResFile("good.res");

    reswrite::Blob damaged = surface();
    damaged.set16(0x0C, 0);  // width 0
    std::vector<uint8_t, bent::heap_allocator<uint8_t, -2>> bytes(damaged.bytes.begin(),
                                                                  damaged.bytes.end());
    std::string msg = catchDie([&] {
                          mud::noteLoad(twig::makeTag('s', 'u', 'r', 'f'), bytes.data(),
                                        static_cast<int>(bytes.size()));
                      }).value_or("");
    EXPECT_EQ(msg, "Bad surface: width or height outside 1 to 1024.");
}

}  // namespace
