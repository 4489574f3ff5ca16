#pragma once

#include "elem/bent/data/FString.h"
#include "main/ui/pages/Control.h"

// A looping picture sequence "<base>NN.tif" (NN from 00), each frame shown
// for a number of updates: the waiting pages' sign of life.
//
// Settled here: the frame count and the updates per frame are at least 1,
// so the counter always wraps.
class ProgressDisplay : public Control {
public:
    static constexpr int BASE_NAME_SIZE = 80;
    static constexpr float SIZE = 64.0f;

    ProgressDisplay(const char* baseName, int frameCount, int ticksPerFrame, Page* page,
                    const char* font);

    void render() override;
    void update() override;

    const char* getCurrentTextureName() const { return currentTextureName.c_str(); }
    twig::SurfaceResource* getCurrentTexture() const { return currentTexture; }

private:
    int frameCount;
    int counter = 0;
    int ticksPerFrame;
    char baseName[BASE_NAME_SIZE];
    bent::FString<80> currentTextureName;
    twig::SurfaceResource* currentTexture = nullptr;
};
