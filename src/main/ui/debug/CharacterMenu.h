#pragma once

#include <vector>

#include "elem/bent/core/Counted.h"
#include "main/critters/TryMoveInfo.h"
#include "main/ui/debug/MenuItem.h"

namespace twig {
class MetaInfoResource;
}

namespace mud {

class AdvancedMenu;
class CharacterMenu;
class PreviewThing;
class PreviewThingInfo;

// A line that stands for a resource and marks where it was queued.
class OrderedItem : public MenuItem {
public:
    explicit OrderedItem(const char* name);
    void appendOrder(int position);
    void clearOrder();

    bent::FString<kTextSize> name;
    bent::FString<kTextSize> order;
};

// One model of "animlist.res": "Show this model", then its animations.
class AnimMenu : public OrderedItem {
public:
    AnimMenu(const char* bodyName, CharacterMenu* owner);
    bool buildAnimList();
    bool onExpandCollapse(bool expand) override;
    static void addBodyCallback(MenuItem* item, void* animMenu);
    static void addAnimCallback(MenuItem* item, void* animMenu);

    CharacterMenu* owner;
};

// "Character preview...": a preview character in front of the camera
// while the line is open, with models and their animations to queue.
//
// Settled here:
// - The meta-information keeps no list per entry, so a model's animations
//   are the "banm" entries named under it ("<body>/<animation>").
// - Without a camera the preview stands at the player, or at the origin.
// - A model line stays open while any of its animation lines is queued.
class CharacterMenu : public MenuItem {
public:
    static constexpr const char* kFileName = "animlist.res";
    static constexpr const char* kMetaName = "animlist";
    static constexpr float kDistance = 2.5f;
    static constexpr unsigned kGroundMask = game::TryMoveInfo::kSolidMask;
    static constexpr const char* kTestEffectFiles[2] = {"fxtest/preview_sparks.res",
                                                        "fxtest/preview_puffs.res"};
    static constexpr const char* kTestEffect = "fxtest/fx_preview_sparks";

    CharacterMenu();
    ~CharacterMenu() override;
    bool onExpandCollapse(bool expand) override;
    void resetPosition();
    void addBody(OrderedItem* item);
    void addAnim(OrderedItem* item);
    void clearAnims();
    void clearBodies();
    void popupAdvancedMenu();
    // Loads the two test effect files and starts their sparks on body 0;
    // false without a preview or when that does not start.
    bool doDebugThing();
    static void toggleBlendingCallback(MenuItem* item, void* flag);
    static void clearAnimsCallback(MenuItem* item, void* characterMenu);
    // The loaded list, after loading its file; null when missing.
    static const twig::MetaInfoResource* animList();

    PreviewThing* preview;
    bent::ref<AdvancedMenu> advancedMenu;
    PreviewThingInfo* previewInfo;
    std::vector<bent::ref<OrderedItem>> animOrder;
    std::vector<bent::ref<OrderedItem>> bodyOrder;
    int blend;
};

}  // namespace mud
