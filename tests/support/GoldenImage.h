#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gx/Efb.h"
#include "reswrite/SurfaceWriter.h"

// Golden frames: a rectangle of the embedded frame buffer compared pixel
// for pixel with tests/golden/<name>.png. To make or remake them on
// purpose, run the tests with TANDREL_REWRITE_GOLDEN=1 (for example
// `TANDREL_REWRITE_GOLDEN=1 ctest --test-dir build -R Golden`), look at the
// written pictures and commit them.
namespace goldentest {

inline std::string goldenPath(const char* name) {
    return std::string(TANDREL_TESTS_DIR) + "/golden/" + name + ".png";
}

// The rectangle (y down, as the buffer stores it) as an opaque picture.
inline reswrite::Picture grabEfb(int x, int y, int w, int h) {
    reswrite::Picture p;
    p.width = w;
    p.height = h;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) p.rgba.push_back(gx::efbColor(x + i, y + j) | 0xFF000000u);
    return p;
}

// An opaque picture compared with the golden one of that name.
inline ::testing::AssertionResult matchesGoldenPicture(const char* name,
                                                       const reswrite::Picture& got) {
    const int w = got.width, h = got.height;
    std::string path = goldenPath(name);
    const char* update = std::getenv("TANDREL_REWRITE_GOLDEN");
    if (update != nullptr && update[0] == '1') {
        std::vector<uint8_t> png = reswrite::encodePng(got);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()),
                  static_cast<std::streamsize>(png.size()));
        return out ? ::testing::AssertionSuccess()
                   : ::testing::AssertionFailure() << "cannot write " << path;
    }
    reswrite::Picture want;
    std::string error;
    if (!reswrite::readPng(path, &want, &error))
        return ::testing::AssertionFailure() << "no golden picture " << path << ": " << error;
    if (want.width != w || want.height != h)
        return ::testing::AssertionFailure()
               << path << " is " << want.width << " x " << want.height;
    int differ = 0, firstX = -1, firstY = -1;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if ((want.rgba[j * w + i] | 0xFF000000u) != got.rgba[j * w + i]) {
                if (differ++ == 0) {
                    firstX = i;
                    firstY = j;
                }
            }
    if (differ == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differ << " pixels differ from " << path
                                         << ", the first at (" << firstX << ", " << firstY << ")";
}

inline ::testing::AssertionResult matchesGolden(const char* name, int x, int y, int w, int h) {
    return matchesGoldenPicture(name, grabEfb(x, y, w, h));
}

}  // namespace goldentest
