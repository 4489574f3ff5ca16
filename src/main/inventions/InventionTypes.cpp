#include "main/inventions/InventionTypes.h"

#include "main/inventions/CritterInvention.h"
#include "main/inventions/Flashlight.h"

namespace game {

void registerInventionTypes() {
    Invention::registerInventionFactory("flashlight", newFlashlight);
    Invention::registerInventionFactory("yarn", newYarn);
    Invention::registerInventionFactory("flute", newFlute);
    Invention::registerInventionFactory("grapple", newGrapple);
    Invention::registerInventionFactory("umbrella", newUmbrella);
}

}  // namespace game
