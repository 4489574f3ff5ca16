/*
 * Draws one complete loading frame per call, with a text chosen by the current language. Both
 * public callbacks select a heap, let the shared helper open the scene and draw, then close the
 * scene themselves, so each call of the helper has to be followed by endScene.
 */
#include "main/shell/LoadingScreen.h"

#include "elem/bent/math/Color4f.h"
#include "elem/bent/memory/Heap.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/ui/ScreenSpace.h"
#include "elem/mud/ui/TextDrawing.h"
#include "elem/rancid/frame/Rancid.h"
#include "elem/rancid/frame/Transform.h"
#include "elem/rancid/geometry/ImmediateDrawing.h"
#include "main/shell/CheckResetTask.h"
#include "main/shell/Localization.h"

namespace {

constexpr char kFontName[] = "interface/hud/fonts/fournier_mt_regular24b";
constexpr bent::Color4f kTextColour(0.38f, 0.34f, 0.23f, 1.0f);

// The frame both callbacks draw: a cleared screen with the loading text.
void drawLoadingText() {
    checkReset();
    rancid::beginScene();
    const bent::Vec2f& size = rancid::getRenderBufferSize();
    rancid::setViewport(0, 0, static_cast<int>(size.x), static_cast<int>(size.y));
    rancid::clearViewport(bent::Color4f::BLACK, rancid::CLEAR_ALL);
    rancid::setOrthoProjectionAndFrustum(0.0f, size.x, 0.0f, size.y, -2.0f, 2.0f);
    mud::ui::setupTransform();
    // With the origin at the centre, a text 200 wide starts at x -100 and so is centred; on a
    // 480-high buffer its y offset is 120.
    mud::ui::setOrigin(mud::ui::kAnchorCentre, bent::Vec2f(1.0f, 1.0f));
    const twig::FontResource* font = mud::findResource<twig::FontResource>(kFontName);
    // Without the font the cleared frame is still shown, so a load can call this before the font
    // is there.
    if (font != nullptr) {
        bent::FString<256> message;
        getLoadingMessage(message);
        mud::ui::setupFontShader(font, kTextColour);
        const float width = mud::ui::stringExtent(font, message.c_str());
        mud::ui::drawText(font, bent::Vec2f(-0.5f * width, 0.25f * size.y), message.c_str(), 1.0f);
        rancid::drawing::flush();
    }
}

}  // namespace

void getLoadingMessage(bent::FString<256>& message) {
    switch (game::Localization::getLocalization().getLanguageIndex()) {
        case 1:
            message = "Chargement en cours";
            break;
        case 2:
            message = "Cargando";
            break;
        case 3:
            message = "Caricamento in corso...";
            break;
        case 4:
            message = "Laden...";
            break;
        // Index 0 and any index without a case of its own get English.
        default:
            message = "Loading";
            break;
    }
}

void loadingLevelProgressTextOnly(bool) {
    // Held until the function returns, so drawing and endScene both run on heap -2 whatever heap
    // the load had current.
    bent::ScopedCurrentHeap systemAllocator(-2);
    drawLoadingText();
    rancid::endScene(true);
}

void loadingLevelProgress(bool) {
    bent::ScopedCurrentHeap systemAllocator(-2);
    drawLoadingText();
    // The eye is drawn from its effect graph ("menus/hud/fx_loading_eye_02")
    // once the disc carries one; without it the frame shows the text only.
    rancid::endScene(true);
}
