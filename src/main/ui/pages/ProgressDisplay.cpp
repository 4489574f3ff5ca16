/*
 * Steps through numbered pictures by counting updates, the constructor taking the first step so
 * that a texture is looked up before the first render.
 */
#include "main/ui/pages/ProgressDisplay.h"

#include "platform/os/OS.h"

ProgressDisplay::ProgressDisplay(const char* base, int frames, int ticks, Page* p,
                                 const char* fontName)
    : Control(p, fontName),
      frameCount(frames < 1 ? 1 : frames),
      ticksPerFrame(ticks < 1 ? 1 : ticks) {
    if (frames < 1 || ticks < 1)
        OSReport("progress display %s: %d frames of %d updates, at least 1 each taken\n",
                 base != nullptr ? base : "", frames, ticks);
    copyText(baseName, sizeof baseName, base);
    update();
}

void ProgressDisplay::update() {
    currentTextureName.printf("%s%02d.tif", baseName, counter / ticksPerFrame);
    currentTexture = findSurface(currentTextureName.c_str());
    ++counter;
    // Wraps after the last frame's last update: 8 frames of 4 updates use counter 0 to 31, and 32
    // goes back to 0.
    if (counter / ticksPerFrame == frameCount) counter = 0;
}

void ProgressDisplay::render() {
    if (currentTexture == nullptr) return;
    drawBack(currentTexture, bent::Color4f(1.0f, 1.0f, 1.0f, 1.0f), position.x, position.y, SIZE,
             SIZE);
}
