#pragma once

#include <cwchar>

#include "elem/bent/data/FString.h"
#include "elem/bent/math/Vec2f.h"

namespace twig {
class FontResource;
}

// Frames drawn outside the level: the loading frames and the disc
// messages.

// The font of these frames.
extern const char kFullScreenFont[];

// Begins a scene cleared to black over the whole render buffer, with a 2D
// projection of its pixels and the screen origin at its centre; returns
// the buffer's size. The caller ends the scene.
const bent::Vec2f& beginFullScreen2D();
// The text centred on a black screen in white, wrapped to lines of 576
// pixels, shown at once.
void fullscreenMessageNoLookup(const wchar_t* text);
// Line feeds become spaces; then the text breaks at the last space that
// keeps a line within 576 pixels (a longer word stays whole).
void wrapText(bent::FWString<512>& text, const twig::FontResource* font);
