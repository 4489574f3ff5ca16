#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gx/GXRenderMode.h"

// What the video interface shows, decoded to RGB and handed to the presenter
// the host chose (Presenter.h): PNG files when TANDREL_FRAMES names a folder,
// and the window in real-time mode.
namespace vi {

// An external frame buffer's layout for a render mode: fbWidth pixels of
// each line shown, lines fbWidth rounded up to 16 pixels apart (2 bytes a
// pixel), xfbHeight lines.
struct XfbGeometry {
    int width;
    int height;
    int strideBytes;
};
XfbGeometry xfbGeometry(const GXRenderModeObj& mode);

// Decodes a frame buffer into packed RGB8 (width * height * 3 bytes).
void decodeXfb(const void* xfb, const XfbGeometry& geometry, uint8_t* rgb);

// Width over height of the mode's picture as it appears on a 4:3 screen:
// viWidth of the screen's 640 pixels across and viHeight of its 480 (574
// for PAL) lines.
float displayAspect(const GXRenderModeObj& mode);

// Writes packed RGB8 as an 8-bit truecolour PNG; false with the reason in
// error.
bool writePng(const char* path, const uint8_t* rgb, int width, int height, std::string* error);

// The file name of the frame first shown at a retrace: frame-NNNNNN.png.
std::string frameFileName(uint32_t retrace);

class FrameOutput {
public:
    static FrameOutput& instance();

    // The screen shows this from the retrace on (the video interface calls
    // it when the picture changes): the frame buffer in the mode's layout,
    // or black while black is set or no frame buffer was given. Decodes it
    // only when the presenter wants pictures, and hands it on.
    void show(uint32_t retrace, const void* xfb, const GXRenderModeObj& mode, bool black);

    // Each retrace: lets the presenter poll (the window opens on first use
    // and handles its events and input).
    void poll();

private:
    std::vector<uint8_t> m_rgb;
    int m_width = 0;
    int m_height = 0;
    float m_aspect = 4.0f / 3.0f;
};

}  // namespace vi
