/*
 * Ties each invention name to the function that builds it, for Invention::newInvention to look up.
 */
#include "main/inventions/InventionTypes.h"

#include "main/inventions/Bopper.h"
#include "main/inventions/CritterInvention.h"
#include "main/inventions/Flashlight.h"
#include "main/inventions/Inhalable.h"
#include "main/inventions/Inhaler.h"

namespace game {

void registerInventionTypes() {
    Invention::registerInventionFactory("flashlight", newFlashlight);
    Invention::registerInventionFactory("yarn", newYarn);
    Invention::registerInventionFactory("flute", newFlute);
    Invention::registerInventionFactory("grapple", newGrapple);
    Invention::registerInventionFactory("umbrella", newUmbrella);
    Invention::registerInventionFactory("bopper", Bopper::newBopper);
    // These run after the names above, and a later registration replaces an earlier one, so a name
    // registered again here would win.
    registerInhalerTypes();
    registerInhalableTypes();
}

}  // namespace game
