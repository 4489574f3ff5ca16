#pragma once

#include <vector>

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/math/Mat4f.h"
#include "elem/resdata/CellSet.h"
#include "main/menu/MenuItem.h"
#include "main/ui/MenuItemCarousel.h"

namespace mud {
class Node;
}

namespace game {

class MenuItemCarouselMarkers;

// One entry of a carousel's construction list: a name, and for the entries
// whether the entry is active.
struct CarouselObject {
    const char* name;
    bool active;
};

// A rotating menu: a ring of effect items placed every frame at the marker
// locators of a markers effect whose graph animates the turn. It tells the
// markers which way to turn, waits for the turn and the snap, and keeps the
// current entry selected. States: 2 starting, 0 turning, 1 snapping, 6
// idle, 3 flying off, 4 unloading, 5 finished.
//
// Object 0 of the list names the markers effect, objects 1 and 2 the two
// fixed items, the rest the entries; effect paths are
// "menus/<menu>/fx_<menu>_<name>".
//
// Settled here:
// - a list without an entry (fewer than four objects) makes no items: the
//   carousel is finished at once, with a debug message; the start index is
//   clamped to the entries;
// - a ring place goes only to an entry, or its second copy, that has none
//   yet, so with one or two entries the current one keeps place 3;
// - it runs on the game scheduler, as no menu holds one (a menu would put it
//   on the menu scheduler, which runs while the game stands still).
class MenuCarousel : public bent::Task {
public:
    enum State {
        STATE_TURNING = 0,
        STATE_SNAPPING = 1,
        STATE_STARTING = 2,
        STATE_FLYING_OFF = 3,
        STATE_UNLOADING = 4,
        STATE_FINISHED = 5,
        STATE_IDLE = 6,
    };
    // The ring shows each entry twice when it has at most this many.
    static constexpr int kCopiesUpTo = 4;

    MenuCarousel(const std::vector<CarouselObject>& objects, twig::CellID cell, int start,
                 MenuItemDirection direction, const char* menu, bool selectable);
    ~MenuCarousel() override;

    void updateTask() override;
    void abortTask() override {}

    void rotate(MenuItemDirection direction);
    void flyOff(MenuItemDirection direction);
    bool isIdle() const;
    bool isActive(int i) const;
    void lock(int controller, bool, bool);
    void unlock(int controller, bool, bool);

    mud::Node* getMarker(CarouselAnimMarker marker) const;
    static void getMarkerOrigin(mud::Node* node, bent::Mat4f* out);
    static float getMarkerAlpha(mud::Node* node);
    static float getMarkerIntensity(mud::Node* node);

    int getCurrent() const { return m_current; }
    int getPrevious() const { return m_previous; }
    int getState() const { return m_state; }
    int getEntryCount() const { return static_cast<int>(m_entries.size()); }
    MenuItemCarousel* getEntry(int i) const;
    MenuItemCarousel* getSecondCopy(int i) const;
    MenuItemCarousel* getFixedA() const { return m_fixedA; }
    MenuItemCarousel* getFixedB() const { return m_fixedB; }
    MenuItemCarouselMarkers* getMarkers() const { return m_markers; }

    void bindAnimMarkers();
    void unbindAnimMarkers();
    void transferMarkerInfo();

private:
    void startRotation();
    // The ring index n places from the current one.
    int around(int n) const;
    void assign(int index, CarouselAnimMarker marker);
    void place(MenuItemCarousel* item, bool takeAlpha);

    int m_current = 0;
    int m_previous = 0;
    int m_state = STATE_STARTING;
    std::vector<MenuItemCarousel*> m_entries;
    std::vector<MenuItemCarousel*> m_secondCopies;
    MenuItemCarouselMarkers* m_markers = nullptr;
    MenuItemCarousel* m_fixedA = nullptr;
    MenuItemCarousel* m_fixedB = nullptr;
    MenuItemDirection m_requestedTurn = MENUITEM_IN_PLACE;
    twig::CellID m_cell;
};

}  // namespace game
