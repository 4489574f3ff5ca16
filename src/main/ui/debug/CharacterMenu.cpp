/*
 * Runs a character preview from a debug menu line. Opening the line creates the preview, places it
 * in the world and adds one AnimMenu for each body entry in the animation list; opening one of
 * those lists its animations. Selecting a line goes through a static callback to the owning
 * CharacterMenu, which passes the request to the preview and, if it is accepted, records the line
 * in bodyOrder or animOrder. Those two lists drive the position marks in the line texts, so the
 * lists, marks and preview have to change together.
 */
#include "main/ui/debug/CharacterMenu.h"

#include <cstring>

#include "elem/mud/camera/Camera.h"
#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/resource/TDResourceManager.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/ThingTree.h"
#include "elem/resdata/MetaInfoResource.h"
#include "main/ui/debug/AdvancedMenu.h"
#include "main/ui/debug/Menu.h"
#include "main/ui/debug/MenuStack.h"
#include "main/ui/debug/PreviewThing.h"
#include "main/ui/debug/PreviewThingInfo.h"
#include "main/ui/debug/TransformMenu.h"

namespace mud {

namespace {

constexpr const char* kTitle = "Character preview...";

const uint32_t kBodyTag = twig::makeTag('b', 'o', 'd', 'y');
const uint32_t kAnimTag = twig::makeTag('b', 'a', 'n', 'm');

bent::Vec3f flat(bent::Vec3f v) {
    v.z = 0.0f;
    return v;
}

}  // namespace

OrderedItem::OrderedItem(const char* n) : MenuItem(n), name(n) {}

void OrderedItem::appendOrder(int position) {
    // The old text is copied first because printf writes into the same buffer it would be reading.
    // A line queued first and third goes from "name [1]" to "name [1, 3]".
    bent::FString<kTextSize> was = order;
    if (was.empty())
        order.printf("%d", position);
    else
        order.printf("%s, %d", was.c_str(), position);
    setText("%s [%s]", name.c_str(), order.c_str());
}

void OrderedItem::clearOrder() {
    order = "";
    setText("%s", name.c_str());
}

AnimMenu::AnimMenu(const char* bodyName, CharacterMenu* o) : OrderedItem(bodyName), owner(o) {
    setSelectCallback(subMenuCallback, nullptr);
}

// Returns true on failure as well, so that the line stays open and its error message can be seen.
bool AnimMenu::buildAnimList() {
    clearChildren();
    const twig::MetaInfoResource* list = CharacterMenu::animList();
    if (list == nullptr) {
        lineItem("couldn't get animlist");
        return true;
    }
    const auto* body = list->findResource(name.c_str());
    if (body == nullptr || body->getTag() != kBodyTag) {
        lineItem("couldn't find body resource info");
        return true;
    }
    lineItem("Show this model")->setSelectCallback(addBodyCallback, this);
    const size_t len = name.length();
    for (const auto* e = list->findResource(kAnimTag, nullptr); e != nullptr;
         e = list->findResource(kAnimTag, e)) {
        const char* n = e->getName();
        // Matching the prefix alone would let a body "cat" claim "catfish/run"; the character
        // after the prefix must be the slash. Reading n[len] stays within the string because the
        // first len characters have already matched.
        if (std::strncmp(n, name.c_str(), len) != 0 || n[len] != '/') continue;
        auto* item = new OrderedItem(n);
        item->setSelectCallback(addAnimCallback, this);
        addChild(item);
    }
    return true;
}

// The scan on closing skips child 0, which is a plain MenuItem holding either "Show this model" or
// an error message, so casting it to OrderedItem would be invalid.
bool AnimMenu::onExpandCollapse(bool expand) {
    if (expand) return buildAnimList();
    // Open while one of its animations is queued (every line from the
    // second on is an animation).
    for (int i = 1; i < getChildCount(); ++i)
        if (!static_cast<OrderedItem*>(getChild(i))->order.empty()) return true;
    clearChildren();
    return false;
}

void AnimMenu::addBodyCallback(MenuItem*, void* animMenu) {
    auto* m = static_cast<AnimMenu*>(animMenu);
    m->owner->addBody(m);
}

void AnimMenu::addAnimCallback(MenuItem* item, void* animMenu) {
    auto* m = static_cast<AnimMenu*>(animMenu);
    // The body has to go in before the animation, because addBody clears the queued animations. If
    // some body is already queued it is kept, even when it belongs to another model's line.
    if (m->owner->bodyOrder.empty()) m->owner->addBody(m);
    m->owner->addAnim(static_cast<OrderedItem*>(item));
}

CharacterMenu::CharacterMenu()
    : MenuItem(kTitle), preview(nullptr), previewInfo(nullptr), blend(0) {
    setSelectCallback(subMenuCallback, nullptr);
}

CharacterMenu::~CharacterMenu() {
    // A virtual call from a destructor runs this class's own version, which tears everything down
    // and nulls previewInfo, making the delete below harmless.
    if (preview != nullptr) onExpandCollapse(false);
    delete previewInfo;
}

const twig::MetaInfoResource* CharacterMenu::animList() {
    // The file is loaded just when the first lookup fails; the second lookup can still return
    // null, which callers have to check.
    if (auto* found = findResource<twig::MetaInfoResource>(kMetaName)) return found;
    dbgLoadResourceFile(kFileName);
    return findResource<twig::MetaInfoResource>(kMetaName);
}

bool CharacterMenu::onExpandCollapse(bool expand) {
    if (!expand) {
        // The marks and queues are cleared while the preview still exists, since the clear
        // functions also tell it to drop its contents. The advanced menu is let go before
        // previewInfo is deleted because that menu's destructor reads the info.
        clearAnims();
        clearBodies();
        advancedMenu.release();
        clearChildren();
        delete preview;
        preview = nullptr;
        delete previewInfo;
        previewInfo = nullptr;
        setText("%s", kTitle);
        return false;
    }
    if (preview == nullptr) preview = new PreviewThing();
    resetPosition();
    const twig::MetaInfoResource* list = animList();
    if (list == nullptr) {
        setText("Couldn't get anim list resource.");
        return true;
    }
    lineItem("Clear all animations")->setSelectCallback(clearAnimsCallback, this);
    MenuItem* blendLine = lineItem("%s", "");
    blendLine->setSelectCallback(toggleBlendingCallback, &blend);
    // Starting from 1, the single toggle run through onSelect brings blend to 0 and gives the
    // blank line its first text, so blending begins switched off.
    blend = 1;
    blendLine->onSelect();
    if (previewInfo == nullptr) previewInfo = new PreviewThingInfo(preview);
    addChild(new TransformMenu(previewInfo));
    for (const auto* e = list->findResource(kBodyTag, nullptr); e != nullptr;
         e = list->findResource(kBodyTag, e))
        addChild(new AnimMenu(e->getName(), this));
    return true;
}

// Stands the preview in front of the camera's focus, falling back to the camera itself and then to
// the player. Does nothing without a preview or a sim.
void CharacterMenu::resetPosition() {
    if (preview == nullptr || g_sim == nullptr) return;
    CameraStack* stack = Camera::getStack();
    Camera* cam = stack != nullptr ? stack->getActiveCamera() : nullptr;
    Thing* focus = cam != nullptr ? cam->getFocus() : nullptr;
    if (focus == nullptr) focus = cam;
    // No camera: the player, else the origin.
    if (focus == nullptr) focus = g_sim->playerThing;
    bent::Vec3f dir(0.0f, 1.0f, 0.0f);
    bent::Vec3f at(0.0f, 0.0f, 0.0f);
    Cell* cell = nullptr;
    if (focus != nullptr) {
        at = focus->getPos();
        cell = focus->getThingCell();
        bent::Vec3f d = cam != nullptr ? flat(cam->getOrient().transformYAxis()) : bent::Vec3f();
        // A camera looking almost straight up or down leaves next to nothing once z is dropped, so
        // the focus's own Y axis is tried. If that is too short as well, the world Y axis set
        // above remains.
        if (bent::dot(d, d) < 0.001f) d = flat(focus->getOrient().transformYAxis());
        if (bent::dot(d, d) >= 0.001f) {
            dir = d;
            dir.normalize();
        }
    }
    // A focus at (10, 0, 1) with direction (0, 1, 0) gives (10, 2.5, 1). The ground probe then
    // runs from z = 3 down to z = -7, and if it hits nothing the preview keeps the focus's height.
    bent::Vec3f pos = at + dir * kDistance;
    const bent::Quat4f facing = coords::orient(-dir, 0.0f);
    if (g_sim->thingTree != nullptr) {
        SimCollisionResult hit;
        if (g_sim->thingTree->collideSegment(preview, pos + bent::Vec3f(0, 0, 2.0f),
                                             pos - bent::Vec3f(0, 0, 8.0f), kGroundMask, &hit))
            pos = hit.point;
    }
    preview->warp(pos, facing, cell);
}

void CharacterMenu::addBody(OrderedItem* item) {
    if (preview == nullptr) return;
    // Clearing first allows one body at a time, so its mark is always 1. This drops the queued
    // animations too, and a body that then fails to load leaves both queues empty.
    clearBodies();
    if (preview->addBody(item->name.c_str(), -1, nullptr) < 0) return;
    bodyOrder.push_back(item);
    item->appendOrder(static_cast<int>(bodyOrder.size()));
}

void CharacterMenu::addAnim(OrderedItem* item) {
    if (preview == nullptr) return;
    // A refused animation is not recorded, so the marks count accepted ones. The same line may be
    // queued repeatedly and collects one number each time.
    if (!preview->addAnim(item->name.c_str(), -1, blend != 0)) return;
    animOrder.push_back(item);
    item->appendOrder(static_cast<int>(animOrder.size()));
}

void CharacterMenu::clearAnims() {
    for (bent::ref<OrderedItem>& i : animOrder) i->clearOrder();
    animOrder.clear();
    if (preview != nullptr) preview->clearAnims(-1);
}

void CharacterMenu::clearBodies() {
    clearAnims();
    for (bent::ref<OrderedItem>& i : bodyOrder) i->clearOrder();
    bodyOrder.clear();
    if (preview != nullptr) preview->clearBody(-1);
}

void CharacterMenu::popupAdvancedMenu() {
    if (preview == nullptr) return;
    if (previewInfo == nullptr) previewInfo = new PreviewThingInfo(preview);
    // The page is built once and pushed again on later calls, until closing the preview line lets
    // it go.
    if (!advancedMenu) advancedMenu = new AdvancedMenu(previewInfo);
    if (Menu* top = getTopMenu()) top->stack->pushMenu(advancedMenu.get());
}

bool CharacterMenu::doDebugThing() {
    if (preview == nullptr) return false;
    for (const char* file : kTestEffectFiles) dbgLoadResourceFile(file);
    if (!preview->addEffect(kTestEffect, 0)) return false;
    // Success is judged by the handle of the last effect on body 0, since an effect can be added
    // and still have an empty handle.
    for (const PreviewThing::BodyEntry& e : preview->getEntries())
        if (e.id == 0) return !e.effects.back()->handle.empty();
    return false;
}

void CharacterMenu::toggleBlendingCallback(MenuItem* item, void* flag) {
    // The data is the address of the blend field itself, not of the menu as in clearAnimsCallback.
    int* f = static_cast<int*>(flag);
    *f = *f != 0 ? 0 : 1;
    item->setText("Blend animation transitions: %s", *f != 0 ? "true" : "false");
}

void CharacterMenu::clearAnimsCallback(MenuItem*, void* characterMenu) {
    static_cast<CharacterMenu*>(characterMenu)->clearAnims();
}

}  // namespace mud
