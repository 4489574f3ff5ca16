#include "elem/mud/ui/FontLoadHook.h"

#include <gtest/gtest.h>

#include <string>

#include "elem/mud/resource/FindResource.h"
#include "elem/mud/resource/ResourceLoadHook.h"
#include "elem/mud/resource/TDResourceManager.h"
#include "elem/mud/ui/TextDrawing.h"
#include "mud/ui/TinyFont.h"
#include "reswrite/ResourceWriter.h"
#include "support/DieTrap.h"
#include "support/DiscFolder.h"

namespace {

std::vector<uint8_t> fontFile(const reswrite::Blob& font) {
    reswrite::ResourceFileWriter w;
    w.addResource("interface/tiny", reswrite::tag("font"), font);
    return w.build();
}

TEST(FontLoadHook, FontsAreCheckedAsTheirFilesLoad) {
    mud::installFontLoadHook();  // installed at start already; again changes nothing
    DiscFolder disc;
    disc.write("good.res", fontFile(reswrite::makeFont(uitest::tinyFontDesc())));
    reswrite::Blob bad = reswrite::makeFont(uitest::tinyFontDesc());
    bad.set16(32 + 12, 'A');  // the second range starts inside the first
    tandrel::initResourceManager();
    tandrel::loadResFile("good.res", 0, 0);
    const auto* f = mud::findResource<twig::FontResource>("interface/tiny");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(mud::ui::stringExtent(f, "Ab"), 8.0f);
    tandrel::unloadResFile("good.res");

    // The hook as a loading file calls it (a fatal error in the middle of a
    // real load would leave the loader's state behind for later tests).
    rancidtest::ArenaBytes bytes(bad.bytes);
    std::string msg = catchDie([&] {
                          mud::noteLoad(twig::makeTag('f', 'o', 'n', 't'), bytes.data(),
                                        static_cast<int>(bytes.size()));
                      }).value_or("");
    EXPECT_EQ(msg, "Bad font: character ranges out of order or overlapping.");
}

}  // namespace
