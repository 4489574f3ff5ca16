/*
 * Turns a one-line text description into RGBA pictures and hands them to the resource writer as
 * one surface. importArt passes a source's bytes to drawArt, which splits them into words, picks a
 * drawing function by the first word and fills the frame list and the surface format. The drawing
 * functions paint on a Canvas from back to front: a later shape replaces texels outright, since
 * nothing blends. Soft edges therefore exist only where a function works out coverage or alpha
 * itself.
 */
#include "reswrite/ArtImporter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>

#include "platform/gx/GXTexture.h"

namespace reswrite {

namespace {

struct Rgb {
    int r, g, b;
};

// Red goes in the lowest byte and alpha in the highest, so an opaque (200, 48, 56) becomes
// 0xFF3830C8. Channels are clamped before shifting, or a value above 255 would spill into its
// neighbour.
uint32_t pack(Rgb c, int a = 255) {
    auto clamp = [](int v) { return static_cast<uint32_t>(std::min(255, std::max(0, v))); };
    return clamp(c.r) | clamp(c.g) << 8 | clamp(c.b) << 16 | clamp(a) << 24;
}

Rgb mix(Rgb a, Rgb b, float t) {
    return {int(std::lround(a.r + (b.r - a.r) * t)), int(std::lround(a.g + (b.g - a.g) * t)),
            int(std::lround(a.b + (b.b - a.b) * t))};
}

struct Canvas {
    Canvas(int w, int h) {
        pic.width = w;
        pic.height = h;
        pic.rgba.assign(size_t(w) * h, 0);
    }
    void set(int x, int y, uint32_t c) {
        // Texels off the canvas are dropped, so shapes may run over the edges without clipping of
        // their own.
        if (x >= 0 && y >= 0 && x < pic.width && y < pic.height)
            pic.rgba[size_t(y) * pic.width + x] = c;
    }
    // Row 0 is the top.
    void sky(Rgb top, Rgb bottom) {
        // The divisor makes the last row exactly the bottom colour, and calls for a height of at
        // least 2.
        for (int y = 0; y < pic.height; ++y)
            for (int x = 0; x < pic.width; ++x)
                set(x, y, pack(mix(top, bottom, float(y) / float(pic.height - 1))));
    }
    // Hard-edged, so an indexed picture keeps few colours.
    void disc(float cx, float cy, float r, uint32_t c) {
        for (int y = 0; y < pic.height; ++y)
            for (int x = 0; x < pic.width; ++x) {
                // Distances run from the texel's centre, so a disc centred on x + 0.5 is symmetric
                // about column x.
                float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
                if (dx * dx + dy * dy <= r * r) set(x, y, c);
            }
    }
    // x1 and y1 are exclusive; an x1 at or below x0 draws nothing.
    void rect(int x0, int y0, int x1, int y1, uint32_t c) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) set(x, y, c);
    }
    Picture pic;
};

const Rgb kSkyTop{20, 16, 56};
const Rgb kSkyBottom{84, 44, 110};
const Rgb kMoon{250, 236, 170};
const Rgb kStar{255, 244, 200};
const Rgb kHill{52, 70, 60};
const Rgb kShadow{12, 14, 24};
const Rgb kTitle{236, 200, 110};

// A crescent: the moon's disc less a disc of sky beside it.
void crescent(Canvas& c, float cx, float cy, float r) {
    for (int y = 0; y < c.pic.height; ++y)
        for (int x = 0; x < c.pic.width; ++x) {
            float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            // The disc cut away lies 0.55 r to the right and 0.35 r up, with a radius of sqrt(0.7)
            // r. For r = 6 that is 3.3 and 2.1 pixels off, radius about 5. Texels in the cut are
            // not written, so the sky painted earlier shows through.
            float ex = dx - r * 0.55f, ey = dy + r * 0.35f;
            if (dx * dx + dy * dy <= r * r && ex * ex + ey * ey > r * r * 0.7f)
                c.set(x, y, pack(kMoon));
        }
}

// Three-by-five letters of the word on the banner.
void title(Canvas& c, int x, int y) {
    static const char* const kGlyphs[] = {
        "###"
        ".#."
        ".#."
        ".#."
        ".#.",  // T
        ".#."
        "#.#"
        "###"
        "#.#"
        "#.#",  // A
        "#.#"
        "###"
        "###"
        "#.#"
        "#.#",  // N
        "##."
        "#.#"
        "#.#"
        "#.#"
        "##.",  // D
        "##."
        "#.#"
        "##."
        "#.#"
        "#.#",  // R
        "###"
        "#.."
        "##."
        "#.."
        "###",  // E
        "#.."
        "#.."
        "#.."
        "#.."
        "###",  // L
    };
    // The literals of a letter join into 15 characters, row by row: index 7 is column 1 of row 2.
    for (const char* g : kGlyphs) {
        for (int i = 0; i < 15; ++i)
            if (g[i] == '#') c.set(x + i % 3, y + i / 3, pack(kTitle));
        // Three columns and a gap. Seven letters from x = 4 end at column 30, inside the area
        // banner keeps free of stars.
        x += 4;
    }
}

const uint32_t kRed = 0xFF3830C8u;    // (200, 48, 56)
const uint32_t kCream = 0xFFC8DCECu;  // (236, 220, 200)

// An umbrella's canopy, panels by angle, over the row cy.
void canopy(Canvas& c, int cx, int cy, float r) {
    for (int y = cy - int(r); y <= cy; ++y)
        for (int x = cx - int(r) - 1; x <= cx + int(r) + 1; ++x) {
            float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            if (dx * dx + dy * dy > r * r) continue;
            // Each panel spans 36 degrees, counted from the right, so above row cy panels 0 to 4
            // run red, cream, red, cream, red. In row cy itself -dy is -0.5 and the angle is
            // negative; the cast truncates toward zero and an odd panel leaves remainder -1, which
            // still counts as cream.
            int panel = int(std::atan2(-dy, dx) / (3.14159265f / 5.0f));
            c.set(x, y, panel % 2 == 0 ? kRed : kCream);
        }
}

// A child on the hill: legs, a body wider at the hem, a round head and,
// for the eldest, an open umbrella held up.
void child(Canvas& c, int x, int ground, int height, bool umbrella) {
    const uint32_t ink = pack(kShadow);
    c.rect(x - 1, ground - 3, x, ground, ink);
    c.rect(x + 1, ground - 3, x + 2, ground, ink);
    // The head fills the top five rows, and the body starts below it.
    const int top = ground - height + 5;
    for (int y = top; y < ground - 2; ++y) {
        // Grows from 1 to 3 texels on each side: with ground 25 and height 13, rows 17 to 22 get
        // 1, 1, 1, 2, 2, 3. The max avoids a division by zero when the body is a single row.
        int half = 1 + (y - top) * 2 / std::max(1, ground - 3 - top);
        c.rect(x - half, y, x + 1 + half, y + 1, ink);
    }
    c.disc(float(x) + 0.5f, float(ground - height) + 2.5f, 2.5f, ink);
    if (!umbrella) return;
    c.rect(x + 2, top + 1, x + 3, top + 3, ink);              // the arm
    c.rect(x + 3, ground - height - 3, x + 4, top + 2, ink);  // the shaft
    // Drawn last, to cover the top two texels of the shaft.
    canopy(c, x + 3, ground - height - 2, 7.0f);
}

Picture banner() {
    Canvas c(96, 32);
    c.sky(kSkyTop, kSkyBottom);
    uint32_t seed = 0x2545F491u;
    for (int i = 0; i < 16; ++i) {
        // The fixed seed gives the same stars on each build. Unsigned arithmetic wraps, and the
        // shifted values fit a positive int, so the remainders stay in range. A skipped star is
        // not replaced, so there may be fewer than 16.
        seed = seed * 1664525u + 1013904223u;
        int x = int(seed >> 8) % 96, y = int(seed >> 20) % 18;
        if ((x > 74 && y < 17) || (x < 34 && y < 11)) continue;  // not over the moon or title
        c.set(x, y, pack(kStar));
    }
    crescent(c, 84.0f, 9.0f, 6.0f);
    title(c, 4, 4);
    // The hill: highest under the children.
    for (int x = 0; x < 96; ++x) {
        float t = (float(x) - 56.0f) / 48.0f;
        // A parabola with its top at row 24 for x = 56, falling to row 30 at x = 8. At the far
        // left it reaches 32 and the column gets no hill. The children come after it, as their
        // feet may overlap its first row.
        int top = int(std::lround(24.0f + 6.0f * t * t));
        c.rect(x, top, x + 1, 32, pack(kHill));
    }
    child(c, 46, 25, 13, true);
    child(c, 57, 24, 10, false);
    child(c, 66, 25, 7, false);
    return c.pic;
}

// Frame f of n: the umbrella sways from left to right (the card shows the
// frames forwards and back).
Picture icon(int f, int n) {
    Canvas c(32, 32);
    c.sky(kSkyTop, kSkyBottom);
    for (int i = 0; i < 3; ++i) c.set(4 + 11 * i, 3 + 4 * (i % 2), pack(kStar));
    // Runs from 0 to 1 over the frames, moving cx from 12 to 20. A single frame takes the middle,
    // 16, and avoids dividing by zero.
    const float t = n > 1 ? float(f) / float(n - 1) : 0.5f;
    const int cx = 16 + int(std::lround(-4.0f + 8.0f * t));
    const int cy = 14 + (f % 2);
    const uint32_t wood = pack({110, 72, 44});
    canopy(c, cx, cy, 9.5f);
    c.rect(cx, cy + 1, cx + 1, cy + 13, wood);
    c.rect(cx - 2, cy + 12, cx, cy + 13, wood);
    c.rect(cx - 3, cy + 10, cx - 2, cy + 12, wood);
    return c.pic;
}

// Coverage of a pixel inside a rounded rectangle inset by `in` pixels.
float rounded(int x, int y, int w, int h, float radius, float in) {
    float px = x + 0.5f, py = y + 0.5f;
    // Distance beyond the straight part of the sides, 0 within it. d is then negative inside the
    // outline and positive outside, and coverage falls from 1 to 0 as d goes from -0.5 to 0.5.
    float qx = std::max(std::fabs(px - w * 0.5f) - (w * 0.5f - in - radius), 0.0f);
    float qy = std::max(std::fabs(py - h * 0.5f) - (h * 0.5f - in - radius), 0.0f);
    float d = std::sqrt(qx * qx + qy * qy) - radius;
    return std::min(1.0f, std::max(0.0f, 0.5f - d));
}

Picture button(bool bright) {
    Canvas c(256, 64);
    const Rgb top = bright ? Rgb{212, 156, 82} : Rgb{116, 80, 52};
    const Rgb bottom = bright ? Rgb{150, 94, 42} : Rgb{62, 40, 28};
    const Rgb rim = bright ? Rgb{255, 240, 170} : Rgb{200, 164, 96};
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x) {
            float outer = rounded(x, y, 256, 64, 18.0f, 1.0f);
            if (outer <= 0.0f) continue;
            // Both outlines have corner centres 19 pixels in from the edges (18 + 1 and 15 + 4),
            // so the rim keeps an even width of 3 pixels round the corners. The outer coverage
            // becomes alpha, the inner one mixes rim into face.
            float inner = rounded(x, y, 256, 64, 15.0f, 4.0f);
            Rgb fill = mix(top, bottom, float(y) / 63.0f);
            // A highlight along the upper half of the face.
            if (y < 28) fill = mix(fill, Rgb{255, 255, 255}, 0.12f * (1.0f - float(y) / 28.0f));
            c.set(x, y, pack(mix(rim, fill, inner), int(std::lround(outer * 255.0f))));
        }
    return c.pic;
}

Picture loadingDot() {
    Canvas c(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            float dx = (x + 0.5f - 16.0f) / 15.0f, dy = (y + 0.5f - 16.0f) / 15.0f;
            // Alpha follows a half sphere of radius 15: nine pixels out gives sqrt(1 - 0.36) =
            // 0.8, or 204. The max keeps the root's argument from going negative in the corners.
            float a = std::max(0.0f, 1.0f - (dx * dx + dy * dy));
            c.set(x, y, pack({255, 255, 255}, int(std::lround(255.0f * std::sqrt(a)))));
        }
    return c.pic;
}

}  // namespace

bool drawArt(const std::string& description, std::vector<Picture>* frames, SurfaceDesc* desc,
             std::string* error) {
    std::istringstream in(description);
    std::string kind, option, extra;
    in >> kind;
    in >> option;
    in >> extra;
    // Cleared before any check, so a failed call leaves no frames and a default format.
    frames->clear();
    *desc = SurfaceDesc();
    if (kind == "banner" && option.empty()) {
        frames->push_back(banner());
    } else if (kind == "icon") {
        int n = 0;
        std::istringstream number(option);
        // eof holds only if the number used up the whole word, so "3x" and "3.5" are refused.
        if (!(number >> n) || !number.eof() || n < 1 || n > 8 || !extra.empty()) {
            *error = "an icon has 1 to 8 frames: \"" + description + "\"";
            return false;
        }
        for (int f = 0; f < n; ++f) frames->push_back(icon(f, n));
    } else if (kind == "button" && (option.empty() || option == "bright") && extra.empty()) {
        frames->push_back(button(option == "bright"));
    } else if (kind == "loading" && option.empty()) {
        frames->push_back(loadingDot());
    } else {
        *error = "unknown picture \"" + description + "\"";
        return false;
    }
    if (kind == "banner" || kind == "icon") {
        // What the card manager shows: indices with an RGB5A3 palette.
        desc->format = GX_TF_C8;
        // The flat shapes keep the colours few: at most 32 sky rows plus a handful of fixed
        // colours, well within 8-bit indices, even over all frames of an icon.
        desc->paletteFormat = GX_TL_RGB5A3;
    } else {
        desc->format = GX_TF_RGBA8;
    }
    return true;
}

bool importArt(ResourceFileWriter& writer, const DiscSource& src, std::string* error) {
    std::vector<Picture> frames;
    SurfaceDesc desc;
    // On failure nothing is added to the writer, and the message gains the source's path.
    if (!drawArt(std::string(src.bytes.begin(), src.bytes.end()), &frames, &desc, error)) {
        *error = src.path.string() + ": " + *error;
        return false;
    }
    writer.addResource(src.name, tag("surf"), makeSurface(frames, desc));
    return true;
}

}  // namespace reswrite
