/*
 * Shows small frame buffers through the video interface and reads back the PNG files written at
 * each retrace. Buffer, mode and black setting are staged first, then flushed, and become visible
 * at the next retrace, whose number names the file. Each test gets its own new folder, so a file
 * found there comes from that test. Expected pixels come from decoding the buffer again, since its
 * packed format doesn't keep the exact colours.
 */
#include "platform/vi/FrameOutput.h"

#include <gtest/gtest.h>
#include <spng.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/vi/VI.h"
#include "platform/vi/Xfb.h"
#include "support/DieTrap.h"

namespace {

struct Png {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

// Returns false unless the file opens, is 8-bit RGB and decodes fully. The caller's size and
// pixels may already be changed when decoding fails.
bool readPng(const std::string& path, Png* png) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    spng_ctx* ctx = spng_ctx_new(0);
    spng_set_png_file(ctx, f);
    spng_ihdr ihdr{};
    size_t size = 0;
    // The size is asked for only after the header passes, and then sets the length of the pixel
    // buffer.
    bool ok = spng_get_ihdr(ctx, &ihdr) == 0 && ihdr.bit_depth == 8 &&
              ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR &&
              spng_decoded_image_size(ctx, SPNG_FMT_RGB8, &size) == 0;
    if (ok) {
        png->width = ihdr.width;
        png->height = ihdr.height;
        png->rgb.resize(size);
        ok = spng_decode_image(ctx, png->rgb.data(), size, SPNG_FMT_RGB8, 0) == 0;
    }
    // The context reads through the open file, so it is freed before the file is closed.
    spng_ctx_free(ctx);
    std::fclose(f);
    return ok;
}

bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// A small mode whose width is no multiple of 16, so lines are padded.
GXRenderModeObj smallMode() {
    GXRenderModeObj m = GXNtsc480IntDf;
    m.fbWidth = 38;
    m.xfbHeight = 6;
    m.viWidth = 38;
    m.viHeight = 6;
    return m;
}

// A pixel takes two bytes, so a line is 96 bytes, of which 38 pixels use 76 and 20 are padding.
constexpr int kStride = 48 * 2;  // 38 pixels rounded up to 48

class FrameOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = ::testing::TempDir() + "frames-XXXXXX";
        // mkdtemp replaces the X characters in place, so the path may be copied only after this
        // call.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        m_dir = tmpl;
        setenv("TANDREL_FRAMES", m_dir.c_str(), 1);
        // Black may still be on from earlier, and clearing it needs a flush and a retrace to take
        // effect.
        VISetBlack(false);
        VIFlush();
        VIWaitForRetrace();
    }
    void TearDown() override {
        // Unset before the standard mode returns, so the closing retrace has no folder to write
        // to.
        unsetenv("TANDREL_FRAMES");
        VIConfigure(&GXNtsc480IntDf);
        VIFlush();
        VIWaitForRetrace();
    }
    std::string frame(uint32_t retrace) const { return m_dir + "/" + vi::frameFileName(retrace); }

    // Shows the buffer in the mode from the next retrace; returns that retrace.
    uint32_t showAtNextRetrace(void* fb, const GXRenderModeObj& mode) {
        VISetNextFrameBuffer(fb);
        VIConfigure(&mode);
        VIFlush();
        // Taken before the wait, because the flushed state appears at the coming retrace.
        uint32_t shownAt = VIGetRetraceCount() + 1;
        VIWaitForRetrace();
        return shownAt;
    }

    std::string m_dir;
};

// A frame buffer holding a colour ramp, with padding bytes that must not
// show.
std::vector<uint8_t> rampXfb() {
    std::vector<uint8_t> fb(kStride * 6, 0xEE);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 38; x += 2) {
            uint8_t a[3] = {static_cast<uint8_t>(x * 6), static_cast<uint8_t>(y * 40), 200};
            uint8_t b[3] = {static_cast<uint8_t>(x * 6 + 3), 30, static_cast<uint8_t>(y * 20)};
            // Two neighbouring pixels share four bytes, so pair x starts at byte x * 2 of its
            // line. The last pair, x = 36, ends at byte 75, and the 0xEE filling stays from 76 on.
            xfb::encodePair(a, b, &fb[y * kStride + x * 2]);
        }
    }
    return fb;
}

}  // namespace

TEST_F(FrameOutputTest, WritesEachNewFrameAsPngOfTheDecodedBuffer) {
    // Static because the video interface still holds the pointer when TearDown waits for its
    // retrace, after the test's locals are gone.
    static std::vector<uint8_t> fb = rampXfb();
    uint32_t at = showAtNextRetrace(fb.data(), smallMode());
    ASSERT_FALSE(exists(frame(at - 1)));
    Png png;
    ASSERT_TRUE(readPng(frame(at), &png));
    ASSERT_EQ(png.width, 38u);
    ASSERT_EQ(png.height, 6u);
    // Every pixel as the pair it came from decodes.
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 38; x += 2) {
            uint8_t a[3], b[3];
            xfb::decodePair(&fb[y * kStride + x * 2], a, b);
            // PNG lines are packed without padding. The pixel at x = 2, y = 1 is at byte (38 + 2)
            // * 3 = 120 here, but at 96 + 4 = 100 in the frame buffer.
            const uint8_t* p = &png.rgb[(y * 38 + x) * 3];
            ASSERT_EQ(std::vector<uint8_t>(p, p + 6),
                      std::vector<uint8_t>({a[0], a[1], a[2], b[0], b[1], b[2]}))
                << x << "," << y;
        }
    }
    // The layer's own writer and decoder give back the same bytes.
    std::vector<uint8_t> rgb(38 * 6 * 3);
    vi::decodeXfb(fb.data(), vi::xfbGeometry(smallMode()), rgb.data());
    EXPECT_EQ(rgb, png.rgb);
    std::string error;
    ASSERT_TRUE(vi::writePng((m_dir + "/again.png").c_str(), rgb.data(), 38, 6, &error)) << error;
    Png again;
    ASSERT_TRUE(readPng(m_dir + "/again.png", &again));
    EXPECT_EQ(again.rgb, rgb);

    // Retraces that show nothing new write nothing.
    VIWaitForRetrace();
    // The first wait has no flush at all, and the second has a flush with nothing staged. Neither
    // may produce a file.
    VIFlush();
    VIWaitForRetrace();
    EXPECT_FALSE(exists(frame(at + 1)));
    EXPECT_FALSE(exists(frame(VIGetRetraceCount())));
}

TEST_F(FrameOutputTest, BlackShowsBlackFramesUntilCleared) {
    static std::vector<uint8_t> fb = rampXfb();
    showAtNextRetrace(fb.data(), smallMode());
    VISetBlack(true);
    VIFlush();
    // No new buffer was set, yet turning black on counts as a new frame and must be written.
    uint32_t at = VIGetRetraceCount() + 1;
    VIWaitForRetrace();
    Png png;
    ASSERT_TRUE(readPng(frame(at), &png));
    EXPECT_EQ(png.width, 38u);
    EXPECT_EQ(png.rgb, std::vector<uint8_t>(38 * 6 * 3, 0));

    // A swap while black still shows black.
    at = showAtNextRetrace(fb.data(), smallMode());
    ASSERT_TRUE(readPng(frame(at), &png));
    EXPECT_EQ(png.rgb, std::vector<uint8_t>(38 * 6 * 3, 0));

    // The buffer isn't set again, so its picture must return through the black setting alone.
    VISetBlack(false);
    VIFlush();
    at = VIGetRetraceCount() + 1;
    VIWaitForRetrace();
    ASSERT_TRUE(readPng(frame(at), &png));
    std::vector<uint8_t> rgb(38 * 6 * 3);
    vi::decodeXfb(fb.data(), vi::xfbGeometry(smallMode()), rgb.data());
    EXPECT_EQ(png.rgb, rgb);
}

TEST_F(FrameOutputTest, UnwritableFolderIsFatal) {
    std::string file = m_dir + "/plain";
    FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    // A path that runs through a plain file can't become a folder whatever the user's rights, so
    // the failure doesn't depend on who runs the test.
    setenv("TANDREL_FRAMES", (file + "/sub").c_str(), 1);
    static std::vector<uint8_t> fb = rampXfb();
    // Static, like the buffer, so the lambda can use it without a capture and the pointer stays
    // valid after the test body ends.
    static const GXRenderModeObj mode = smallMode();
    auto msg = catchDie([] {
        VISetNextFrameBuffer(fb.data());
        VIConfigure(&mode);
        VIFlush();
        VIWaitForRetrace();
    });
    ASSERT_TRUE(msg.has_value());
    // Only the setting's name is required, which leaves the rest of the wording free to change.
    EXPECT_NE(msg->find("TANDREL_FRAMES"), std::string::npos) << *msg;
}
