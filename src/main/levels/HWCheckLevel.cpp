/*
 * Steps through three checks, one per tick, and then asks for the switch to the next level.
 * updateTask drives m_checkState from 0 to 3, and once it is past the last check each tick goes to
 * proceed, which reads the target from the level's entry. render draws independently of that
 * state.
 */
#include "main/levels/HWCheckLevel.h"

#include "elem/bent/core/Die.h"
#include "elem/bent/math/Color4f.h"
#include "elem/mud/ui/ScreenSpace.h"
#include "elem/rancid/frame/Rancid.h"
#include "elem/rancid/frame/Transform.h"

namespace game {

BaseLevel* HWCheckLevel::factory(const char* name) { return new HWCheckLevel(name); }

HWCheckLevel::HWCheckLevel(const char* name) : BaseLevel(name) {}

HWCheckLevel::~HWCheckLevel() = default;

void HWCheckLevel::updateTask() {
    BaseLevel::updateTask();
    bool passed = false;
    switch (m_checkState) {
        case 0:
            passed = true;
            break;
        case 1:
            passed = checkMemoryCardPresent();
            break;
        case 2:
            passed = checkMemoryCardHasSpace();
            break;
        default:
            proceed();
            return;
    }
    // A check that returned false would leave the state alone, so the same check would run again
    // next tick.
    if (passed && m_checkState < 3) ++m_checkState;
}

void HWCheckLevel::proceed() {
    const char* nextLevel = entryString("nextLevel", nullptr);
    // The chain would otherwise fall back on the default start level.
    if (nextLevel == nullptr)
        bent::die("Level %s: a hardware-check level needs a nextLevel.", m_name);
    // Unlike nextLevel, nextStartspot is optional: without it a null start spot is passed on.
    signalLevelSwitch(nextLevel, entryString("nextStartspot", nullptr));
}

void HWCheckLevel::render(float) {
    rancid::beginScene();
    // When the application is quitting the drawing is skipped, but beginScene and endScene still
    // run as a pair.
    if (!rancid::appShouldQuit()) {
        const bent::Vec2f& size = rancid::getRenderBufferSize();
        rancid::setViewport(0, 0, static_cast<int>(size.x), static_cast<int>(size.y));
        rancid::firstClearViewport(bent::Color4f::BLACK, rancid::CLEAR_ALL);
        // The projection spans the same size as the viewport, so one unit is one pixel of the
        // render buffer.
        rancid::setOrthoProjectionAndFrustum(0.0f, size.x, 0.0f, size.y, -2.0f, 2.0f);
        mud::ui::setupTransform();
        mud::ui::setOrigin(mud::ui::kAnchorCentre, bent::Vec2f(1.0f, 1.0f));
        onFirstRender();
        onFinalRender();
    }
    rancid::endScene(true);
}

}  // namespace game
