/*
 * Turns the console's external frame buffer into packed RGB and passes it to the host's presenter
 * with its size and display aspect. FrameOutput::show derives the buffer's layout from the render
 * mode, decodes into a reused member buffer and remembers height and aspect, which poll later
 * passes on. The PNG writer and the frame naming stand apart from that path and keep no state.
 */
#include "platform/vi/FrameOutput.h"

#include <spng.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/os/HostInternal.h"
#include "platform/vi/Presenter.h"
#include "platform/vi/Xfb.h"

namespace vi {

namespace {

// The game's 640-pixel line spans the television's width: round things
// drawn in its pixels stay round on the 4:3 screen.
constexpr int kScreenWidth = 640;

int screenLines(VITVMode tv) {
    return tv == VI_TVMODE_PAL_INT || tv == VI_TVMODE_PAL_DS ? 574 : 480;
}

}  // namespace

// Rounds the width up to a multiple of 16 for the stride only: 640 stays 640 and gives 1280 bytes,
// while 650 becomes 656 and gives 1312.
XfbGeometry xfbGeometry(const GXRenderModeObj& mode) {
    int stridePixels = (mode.fbWidth + 15) & ~15;
    return XfbGeometry{mode.fbWidth, mode.xfbHeight, stridePixels * 2};
}

// Rows start at the stride, so padding pixels are skipped, while the output is tightly packed.
// Each 4 input bytes give two pixels, 6 output bytes; a width of 5 takes two pairs and one single
// pixel.
void decodeXfb(const void* xfb, const XfbGeometry& g, uint8_t* rgb) {
    const uint8_t* src = static_cast<const uint8_t*>(xfb);
    for (int y = 0; y < g.height; ++y) {
        const uint8_t* in = src + static_cast<size_t>(y) * g.strideBytes;
        uint8_t* out = rgb + static_cast<size_t>(y) * g.width * 3;
        int x = 0;
        for (; x + 1 < g.width; x += 2, in += 4, out += 6) xfb::decodePair(in, out, out + 3);
        // An odd width shows the first pixel of the last pair.
        if (x < g.width) xfb::decodePixel(in[0], in[1], in[3], out);
    }
}

// A 640 by 480 picture on a 480-line screen gives 4/3; 640 by 448 covers less height and gives
// about 1.43. A zero size falls back to 4/3, which avoids dividing by zero.
float displayAspect(const GXRenderModeObj& mode) {
    if (mode.viWidth == 0 || mode.viHeight == 0) return 4.0f / 3.0f;
    float across = static_cast<float>(mode.viWidth) / kScreenWidth;
    float down = static_cast<float>(mode.viHeight) / screenLines(mode.viTVmode);
    return 4.0f * across / (3.0f * down);
}

bool writePng(const char* path, const uint8_t* rgb, int width, int height, std::string* error) {
    FILE* f = std::fopen(path, "wb");
    if (f == nullptr) {
        *error = std::string(path) + ": " + std::strerror(errno);
        return false;
    }
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    spng_ihdr ihdr{};
    ihdr.width = static_cast<uint32_t>(width);
    ihdr.height = static_cast<uint32_t>(height);
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
    // From here rc carries the first error, and each later step runs only while it is 0.
    int rc = ctx == nullptr ? SPNG_EMEM : spng_set_png_file(ctx, f);
    // Fast compression: frames are written as they are shown.
    if (rc == 0) rc = spng_set_option(ctx, SPNG_IMG_COMPRESSION_LEVEL, 1);
    if (rc == 0) rc = spng_set_ihdr(ctx, &ihdr);
    if (rc == 0) {
        rc = spng_encode_image(ctx, rgb, static_cast<size_t>(width) * height * 3, SPNG_FMT_PNG,
                               SPNG_ENCODE_FINALIZE);
    }
    spng_ctx_free(ctx);
    // Closing flushes buffered data, so a full disk may show up only here; its result counts
    // towards success.
    bool closed = std::fclose(f) == 0;
    if (rc != 0 || !closed) {
        *error = std::string(path) + ": " + (rc != 0 ? spng_strerror(rc) : "write failed");
        return false;
    }
    return true;
}

std::string frameFileName(uint32_t retrace) {
    char name[32];
    // Retrace 42 gives frame-000042.png. Numbers above 999999 simply grow longer, and the largest
    // still fits the buffer.
    std::snprintf(name, sizeof name, "frame-%06u.png", retrace);
    return name;
}

FrameOutput& FrameOutput::instance() {
    static FrameOutput s;
    return s;
}

void FrameOutput::show(uint32_t retrace, const void* xfb, const GXRenderModeObj& mode, bool black) {
    Presenter& presenter = *host::backend().presenter;
    // Leaves early to spare the decoding; the remembered size and aspect then stay as they were.
    if (!presenter.wantsPictures()) return;

    XfbGeometry g = xfbGeometry(mode);
    m_width = g.width;
    m_height = g.height;
    m_aspect = displayAspect(mode);
    m_rgb.resize(static_cast<size_t>(g.width) * g.height * 3);
    if (black || xfb == nullptr) {
        std::memset(m_rgb.data(), 0, m_rgb.size());
    } else {
        decodeXfb(xfb, g, m_rgb.data());
    }
    presenter.show(retrace, m_rgb.data(), m_width, m_height, m_aspect);
}

void FrameOutput::poll() { host::backend().presenter->poll(m_height, m_aspect); }

}  // namespace vi
