#include "main/shell/LoadingScreen.h"

#include "elem/bent/math/Color4f.h"
#include "elem/bent/memory/Heap.h"
#include "elem/rancid/frame/Rancid.h"
#include "main/shell/CheckResetTask.h"
#include "main/shell/Localization.h"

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
        default:
            message = "Loading";
            break;
    }
}

// The text itself is drawn once the 2D layer draws text; the frame, its
// clear and the reset test are this screen's whole work until then.
void loadingLevelProgressTextOnly(bool) {
    bent::ScopedCurrentHeap systemAllocator(-2);
    checkReset();
    rancid::beginScene();
    const bent::Vec2f& size = rancid::getRenderBufferSize();
    rancid::setViewport(0, 0, static_cast<int>(size.x), static_cast<int>(size.y));
    rancid::clearViewport(bent::Color4f::BLACK, rancid::CLEAR_ALL);
    rancid::endScene(true);
}
