#pragma once

#include "elem/bent/math/Color4f.h"

// The drawing that lies over every level's own frame: the open menu, the
// UI quads and texts, the fade colour and the debug marks.
namespace game {

class BaseLevel;
class MenuTask;
class UIQuad;

// The disk-activity icon of a level, hidden at first.
UIQuad* makeDiskIcon();
void deleteDiskIcon(UIQuad* icon);
void showDiskIcon(UIQuad* icon, bool show);

// The menu scene's view (a camera at (0, 6.2, 0) looking down) with the
// orthographic projection of the menus.
void setupMenuSceneTransform();
// The top menu over the level, on a cleared depth buffer.
void drawMenuOverlay(BaseLevel& level, MenuTask* menu);
// The UI quads, then the main text manager's texts, in 2D.
void drawScreenOverlays();
// A quad of the colour over the viewport, 2 pixels to spare on each side.
void drawFadeQuad(const bent::Color4f& colour);
void drawSafeZoneMarks();
// The main text manager's texts that have a help-text entry, one line each,
// centred in the lower half of the screen.
void drawHelpTexts();

}  // namespace game
