/*
 * Checks drawArt from both sides: a table of good descriptions with the size, frame count and
 * texture format each must give, and a list of bad ones it must refuse with a message.
 */
#include "reswrite/ArtImporter.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/gx/GXTexture.h"

namespace {

using reswrite::drawArt;

TEST(ArtImporterTest, DescriptionsGiveTheirPictures) {
    struct Case {
        const char* description;
        int width, height, frames;
        uint32_t format;
    };
    const Case cases[] = {
        {"banner\n", 96, 32, 1, GX_TF_C8},
        {"icon 8", 32, 32, 8, GX_TF_C8},
        {"icon 1", 32, 32, 1, GX_TF_C8},
        {"button", 256, 64, 1, GX_TF_RGBA8},
        {"button bright", 256, 64, 1, GX_TF_RGBA8},
        {"loading", 32, 32, 1, GX_TF_RGBA8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        std::vector<reswrite::Picture> frames;
        reswrite::SurfaceDesc desc;
        std::string error;
        ASSERT_TRUE(drawArt(c.description, &frames, &desc, &error)) << error;
        // Stops the test here on a wrong count, since the lines below read frames[0].
        ASSERT_EQ(int(frames.size()), c.frames);
        EXPECT_EQ(frames[0].width, c.width);
        EXPECT_EQ(frames[0].height, c.height);
        EXPECT_EQ(desc.format, c.format);
        if (c.format == GX_TF_C8) {
            EXPECT_EQ(desc.paletteFormat, GX_TL_RGB5A3);
            // Few enough colours that the palette holds them exactly.
            std::set<uint32_t> colours;
            // The colours are pooled over all frames, so the eight pictures of "icon 8" must
            // together stay within the 256 entries that an 8-bit index can name.
            for (const auto& f : frames) colours.insert(f.rgba.begin(), f.rgba.end());
            EXPECT_LE(colours.size(), 256u);
        }
        // The same description draws the same pixels.
        std::vector<reswrite::Picture> again;
        drawArt(c.description, &again, &desc, &error);
        EXPECT_EQ(again[0].rgba, frames[0].rgba);
    }
}

TEST(ArtImporterTest, BadDescriptionsAreRefused) {
    // The table above accepts "icon 1" and "icon 8"; 0 and 9 lie just outside those. Others lack
    // the count, carry trailing text or use an unknown word.
    for (const char* bad : {"", "icon", "icon 0", "icon 9", "icon 2x", "icon 2 3", "banner big",
                            "button dull", "sky"}) {
        SCOPED_TRACE(bad);
        std::vector<reswrite::Picture> frames;
        reswrite::SurfaceDesc desc;
        std::string error;
        EXPECT_FALSE(drawArt(bad, &frames, &desc, &error));
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
