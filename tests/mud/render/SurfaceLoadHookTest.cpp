/*
 * Checks that loading a resource file also checks its surfaces: an 8 by 8 picture loads and is
 * found by name, while the same file with its width damaged ends the load with a fatal message.
 */
#include "elem/mud/render/SurfaceLoadHook.h"

#include <gtest/gtest.h>

#include <string>

#include "elem/mud/resource/FindResource.h"
#include "elem/mud/resource/TDResourceManager.h"
#include "reswrite/ResourceWriter.h"
#include "reswrite/SurfaceWriter.h"
#include "support/DieTrap.h"
#include "support/DiscFolder.h"

namespace {

std::vector<uint8_t> surfaceFile(bool damaged) {
    reswrite::Picture p;
    p.width = p.height = 8;
    p.rgba.assign(64, 0xFF336699u);
    reswrite::Blob surf = reswrite::makeSurface({p}, reswrite::SurfaceDesc());
    if (damaged) surf.set16(0x0C, 0);  // width 0
    reswrite::ResourceFileWriter w;
    w.addResource("tex", reswrite::tag("surf"), surf);
    return w.build();
}

TEST(SurfaceLoadHookTest, SurfacesAreCheckedAsTheirFilesLoad) {
    mud::installSurfaceLoadHook();
    mud::installSurfaceLoadHook();  // once is enough
    DiscFolder disc;
    disc.write("good.res", surfaceFile(false));
    disc.write("bad.res", surfaceFile(true));
    tandrel::initResourceManager();
    tandrel::loadResFile("good.res", 0, 0);
    EXPECT_NE(mud::findResource<twig::SurfaceResource>("tex"), nullptr);
    tandrel::unloadResFile("good.res");

    // No message at all becomes an empty string, so a load that wrongly succeeds fails the
    // comparison below.
    std::string msg = catchDie([] { tandrel::loadResFile("bad.res", 0, 0); }).value_or("");
    EXPECT_EQ(msg, "Bad surface: width or height outside 1 to 1024.");
    // The fatal error broke the load off midway, so the loader is reset for the tests that follow.
    mud::ResourceFile::resetLoader();
}

}  // namespace
