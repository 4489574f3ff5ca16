/*
 * Drives a ring of menu items whose motion comes from the graph of a markers effect. A turn is
 * requested with rotate, taken up by the next updateTask, and followed through turning and
 * snapping back to idle, when the new current entry is selected. Each item carries a marker
 * number; every update copies that marker's transform, and for most places its alpha, onto the
 * item. Unbinding the numbers freezes the items where they are, and binding deals them out again
 * around m_current. A carousel without markers is finished, and its methods do nothing.
 */
#include "main/ui/MenuCarousel.h"

#include <cstdio>

#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/nodes/Node.h"
#include "elem/mud/nodes/TransformNode.h"
#include "elem/mud/world/Sim.h"
#include "main/ui/MenuItemCarouselMarkers.h"
#include "platform/os/OS.h"

namespace game {

namespace {

const bent::Vec3f kEntryLoadPosition(50.0f, 50.0f, 50.0f);
constexpr float kInactiveAlpha = 0.5f;

// For menu "save" and name "ring" this gives "menus/save/fx_save_ring". A null name leaves the
// last part empty, and a path too long for the buffer is cut.
void effectPath(char* out, size_t size, const char* menu, const char* name) {
    std::snprintf(out, size, "menus/%s/fx_%s_%s", menu, menu, name != nullptr ? name : "");
}

// Returns -1 for a missing node or attribute, so an attribute that really holds -1 also reads as
// missing.
float customAttr(mud::Node* node, const char* name) {
    if (node == nullptr) return -1.0f;
    const int i = node->lookupCustomNumericAttr(name);
    if (i < 0 || i >= node->numAttributes()) return -1.0f;
    return node->attributes[i];
}

}  // namespace

MenuCarousel::MenuCarousel(const std::vector<CarouselObject>& objects, twig::CellID cell, int start,
                           MenuItemDirection direction, const char* menu, bool selectable)
    : bent::Task(mud::g_sim != nullptr ? mud::g_sim->gameScheduler : nullptr, 0), m_cell(cell) {
    if (menu == nullptr) menu = "";
    // Leaves before any item is made. The null m_markers is what the other methods test to
    // recognise this case.
    if (objects.size() < 4) {
        OSReport("carousel %s: %u objects, no entry; no carousel is made\n", menu,
                 static_cast<unsigned>(objects.size()));
        m_state = STATE_FINISHED;
        return;
    }
    // The first three objects are not entries: five objects give two entries, and a start of 7 is
    // then clamped to 1.
    const int entries = static_cast<int>(objects.size()) - 3;
    m_current = m_previous = start < 0 ? 0 : (start >= entries ? entries - 1 : start);
    char path[MenuItem::kPathSize];
    effectPath(path, sizeof path, menu, objects[0].name);
    m_markers = new MenuItemCarouselMarkers(path, cell, selectable);
    effectPath(path, sizeof path, menu, objects[1].name);
    m_fixedA = new MenuItemCarousel(path, cell, true, true);
    effectPath(path, sizeof path, menu, objects[2].name);
    m_fixedB = new MenuItemCarousel(path, cell, true, true);
    for (int i = 0; i < entries; ++i) {
        const CarouselObject& o = objects[static_cast<size_t>(i) + 3];
        effectPath(path, sizeof path, menu, o.name);
        m_entries.push_back(new MenuItemCarousel(path, cell, o.active, true));
        // Copies are pushed in step with the entries, so the same index names an entry and its
        // twin. Four entries get four copies, five get none.
        if (entries <= kCopiesUpTo)
            m_secondCopies.push_back(new MenuItemCarousel(path, cell, o.active, true));
    }
    unbindAnimMarkers();
    // Needs m_current and all items in place, since it numbers the places from the current entry.
    bindAnimMarkers();
    m_state = STATE_STARTING;
    m_fixedA->load(direction, kEntryLoadPosition);
    m_fixedB->load(direction, kEntryLoadPosition);
    for (MenuItemCarousel* e : m_entries) e->load(direction, kEntryLoadPosition);
    for (MenuItemCarousel* e : m_secondCopies) e->load(direction, kEntryLoadPosition);
    m_markers->load(direction, bent::Vec3f(0.0f, 0.0f, 0.0f));
    m_markers->select(0, true, false);
    if (getScheduler() != nullptr) scheduleNextFrame();
}

MenuCarousel::~MenuCarousel() {
    // Comes first so that the task is off the scheduler before its items are deleted.
    unschedule();
    for (MenuItemCarousel* e : m_entries) delete e;
    for (MenuItemCarousel* e : m_secondCopies) delete e;
    delete m_markers;
    delete m_fixedA;
    delete m_fixedB;
}

MenuItemCarousel* MenuCarousel::getEntry(int i) const {
    return i >= 0 && i < getEntryCount() ? m_entries[static_cast<size_t>(i)] : nullptr;
}

MenuItemCarousel* MenuCarousel::getSecondCopy(int i) const {
    return i >= 0 && i < static_cast<int>(m_secondCopies.size())
               ? m_secondCopies[static_cast<size_t>(i)]
               : nullptr;
}

int MenuCarousel::around(int n) const {
    const int count = getEntryCount();
    // The remainder of a negative number is negative or zero in C++, so count is added before the
    // second one: with five entries and current 0, one place back is -1, then 4. There must be at
    // least one entry, or this divides by zero.
    return ((m_current + n) % count + count) % count;
}

void MenuCarousel::rotate(MenuItemDirection direction) {
    // A request made in any other state is dropped, not queued. A second one before the next
    // update replaces the first.
    if (m_state == STATE_IDLE) m_requestedTurn = direction;
}

void MenuCarousel::flyOff(MenuItemDirection direction) {
    if (m_markers == nullptr) return;
    // Only the current entry is locked here; the flight itself is left to the markers, and
    // updateTask unloads them when they are idle.
    if (MenuItemCarousel* e = getEntry(m_current)) e->lock(0, false, false);
    m_markers->lock(0, true, false);
    m_markers->flyOff(direction);
    m_state = STATE_FLYING_OFF;
}

bool MenuCarousel::isIdle() const {
    // Finished counts as idle, so a caller waiting on an empty carousel is not held up.
    if (m_state == STATE_FINISHED) return true;
    return m_markers != nullptr && m_markers->isIdle() && m_state == STATE_IDLE;
}

bool MenuCarousel::isActive(int i) const {
    const MenuItemCarousel* e = getEntry(i);
    return e != nullptr && e->isActive();
}

void MenuCarousel::lock(int controller, bool a, bool b) {
    if (MenuItemCarousel* e = getEntry(m_current)) e->lock(controller, a, b);
    // The controller and flags go to the current entry alone; the markers get the same fixed
    // arguments each time.
    if (m_markers != nullptr) m_markers->lock(0, true, false);
}

void MenuCarousel::unlock(int controller, bool a, bool b) {
    if (MenuItemCarousel* e = getEntry(m_current)) e->unlock(controller, a, b);
    if (m_markers != nullptr) m_markers->unlock(0, true, false);
}

mud::Node* MenuCarousel::getMarker(CarouselAnimMarker marker) const {
    if (m_markers == nullptr) return nullptr;
    char name[32];
    // Marker 3 is looked up as "markposn3".
    std::snprintf(name, sizeof name, "markposn%d", marker);
    return m_markers->getCarouselMarker(name);
}

void MenuCarousel::getMarkerOrigin(mud::Node* node, bent::Mat4f* out) {
    mud::TransformNode* t = node != nullptr ? node->isTransformNode() : nullptr;
    if (t != nullptr)
        *out = t->getWorldTransform();
    else
        out->loadIdentity();
}

float MenuCarousel::getMarkerAlpha(mud::Node* node) { return customAttr(node, "LODAlpha_Menu"); }

float MenuCarousel::getMarkerIntensity(mud::Node* node) {
    const float v = customAttr(node, "dynalight_intensity_gc");
    // The missing value passes through unscaled so that callers can still recognise it; a real 0.5
    // becomes 500000.
    return v == -1.0f ? -1.0f : v * 1000000.0f;
}

void MenuCarousel::startRotation() {
    const int count = getEntryCount();
    // The carousel's own sense: 2 turns to the next entry, 3 to the one before.
    int target = m_current;
    // Both ends wrap: with five entries, next from 4 is 0 and previous from 0 is 4. With one entry
    // the target is the current one, but the markers still turn.
    if (m_requestedTurn == MENUITEM_BACK_2)
        target = m_current + 1 >= count ? 0 : m_current + 1;
    else if (m_requestedTurn == MENUITEM_FORWARD_2)
        target = m_current - 1 < 0 ? count - 1 : m_current - 1;
    else
        return;
    // Must run before m_current changes, or the new entry would be deselected in place of the old
    // one.
    if (MenuItemCarousel* e = getEntry(m_current)) e->deselect(0);
    m_markers->deselect(0);
    m_previous = m_current;
    m_current = target;
    m_state = STATE_TURNING;
    m_markers->rotate(m_requestedTurn);
}

void MenuCarousel::updateTask() {
    if (m_markers == nullptr) return;
    // The request is cleared as soon as it is used, so the markers get the turn for one update and
    // MENUITEM_IN_PLACE on the others.
    if (m_requestedTurn != MENUITEM_IN_PLACE) {
        startRotation();
        m_requestedTurn = MENUITEM_IN_PLACE;
    } else {
        m_markers->rotate(MENUITEM_IN_PLACE);
    }
    // Fetched after startRotation, so during a turn this is already the entry being turned to.
    MenuItemCarousel* current = getEntry(m_current);
    switch (m_state) {
        case STATE_STARTING:
            if (m_markers->isIdle()) {
                m_state = STATE_IDLE;
                if (current != nullptr) current->select(0, true, false);
                m_markers->select(0, true, false);
            }
            break;
        case STATE_TURNING:
            if (!m_markers->isRotating()) {
                m_state = STATE_SNAPPING;
                // The items keep their old numbers while the markers turn. Now they are unbound,
                // so place skips them and they hold their last transform while the markers snap.
                unbindAnimMarkers();
            }
            break;
        case STATE_SNAPPING:
            if (!m_markers->isSnapping()) {
                m_state = STATE_IDLE;
                // Numbers are dealt again around the new m_current, and the transfer below already
                // uses them in this same update.
                bindAnimMarkers();
                if (current != nullptr) current->select(0, true, false);
                m_markers->select(0, true, false);
            }
            break;
        case STATE_FLYING_OFF:
            if (m_markers->isIdle()) {
                m_markers->unload();
                m_state = STATE_UNLOADING;
            }
            break;
        case STATE_UNLOADING:
            if (m_markers->unloadFinished()) m_state = STATE_FINISHED;
            break;
        default:
            break;
    }
    transferMarkerInfo();
    if (getScheduler() != nullptr) scheduleNextFrame();
}

void MenuCarousel::assign(int index, CarouselAnimMarker marker) {
    MenuItemCarousel* e = getEntry(index);
    // kCarouselPlaced means the item has no ring place yet. The entry is tried first, then its
    // copy; if both are taken or there is no copy, the place stays empty.
    if (e != nullptr && e->marker == kCarouselPlaced) {
        e->marker = marker;
        return;
    }
    MenuItemCarousel* copy = getSecondCopy(index);
    if (copy != nullptr && copy->marker == kCarouselPlaced) copy->marker = marker;
}

void MenuCarousel::bindAnimMarkers() {
    if (m_markers == nullptr) return;
    m_fixedA->marker = kCarouselFixedA;
    m_fixedB->marker = kCarouselFixedB;
    for (MenuItemCarousel* e : m_entries) e->marker = kCarouselPlaced;
    for (MenuItemCarousel* e : m_secondCopies) e->marker = kCarouselPlaced;
    // Nearer places are dealt before farther ones. With three entries and current 0, entry 2 gets
    // 2 and entry 1 gets 4; two back is entry 1 again, so its copy gets 1, and the copy of entry 2
    // gets 5. With two entries place 5 stays empty.
    assign(m_current, kCarouselCurrent);
    assign(around(-1), 2);
    assign(around(1), 4);
    assign(around(-2), 1);
    assign(around(2), 5);
}

void MenuCarousel::unbindAnimMarkers() {
    for (MenuItemCarousel* e : m_entries) e->marker = kCarouselNoMarker;
    for (MenuItemCarousel* e : m_secondCopies) e->marker = kCarouselNoMarker;
    // The fixed items are null in a carousel that was made without entries.
    if (m_fixedA != nullptr) m_fixedA->marker = kCarouselNoMarker;
    if (m_fixedB != nullptr) m_fixedB->marker = kCarouselNoMarker;
}

void MenuCarousel::place(MenuItemCarousel* item, bool takeAlpha) {
    if (item == nullptr || item->marker == kCarouselNoMarker) return;
    mud::Node* node = getMarker(item->marker);
    bent::Mat4f origin;
    getMarkerOrigin(node, &origin);
    item->setOrigin(origin);
    // Items left without a ring place take their marker's transform but not its alpha.
    if (!takeAlpha || item->marker == kCarouselPlaced) return;
    const float alpha = getMarkerAlpha(node);
    // Without the attribute the item keeps the alpha it had.
    if (alpha != -1.0f) item->setAlpha(alpha);
}

void MenuCarousel::transferMarkerInfo() {
    if (m_state == STATE_FINISHED || m_markers == nullptr) return;
    for (MenuItemCarousel* fixed : {m_fixedA, m_fixedB}) {
        if (fixed->marker == kCarouselNoMarker) continue;
        mud::Node* node = getMarker(fixed->marker);
        bent::Mat4f origin;
        getMarkerOrigin(node, &origin);
        fixed->setOrigin(origin);
        const float alpha = getMarkerAlpha(node);
        if (alpha == -1.0f) continue;
        fixed->setAlpha(alpha);
        // The texture is swapped only while the marker's alpha is exactly 0, so the change is not
        // seen. An inactive current entry selects the index just past the entries, such as 5 when
        // there are five.
        if (fixed == m_fixedB && alpha == 0.0f)
            m_fixedB->setTexture(isActive(m_current) ? m_current : getEntryCount());
    }
    for (MenuItemCarousel* e : m_entries) place(e, true);
    for (MenuItemCarousel* e : m_secondCopies) place(e, true);
    // Has to follow the place calls, which would otherwise overwrite the dimmed alpha with the
    // marker's.
    if (MenuItemCarousel* current = getEntry(m_current))
        if (!current->isActive()) current->setAlpha(kInactiveAlpha);
    // The entry being left is still in view during the turn, so it stays dimmed too; in other
    // states it follows its marker.
    if (m_state == STATE_TURNING)
        if (MenuItemCarousel* previous = getEntry(m_previous))
            if (!previous->isActive()) previous->setAlpha(kInactiveAlpha);
}

}  // namespace game
