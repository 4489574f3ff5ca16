/*
 * Turns writes to the launcher game states into calls on the in-game HUD. A change runs the
 * state's sharedValueChanged, which makes the value an int and either calls the HUD directly or
 * hands a mission number to a launcher singleton. The launcher looks up that mission's sub-table
 * and passes its contents to the HUD. The HUD pointer can be null, and then the game states are
 * still written but nothing is shown.
 */
#include "main/ui/hud/HudMissionLaunchers.h"

#include <cmath>
#include <cstdio>

#include "elem/mud/script/ConfigTable.h"
#include "elem/mud/world/Sim.h"
#include "main/ui/FrontEndPage.h"
#include "main/ui/InGame_HUD.h"

namespace game {

namespace {

struct LauncherStates {
    TimerLauncherGameState timer{"timer_mission_launcher", 0.0f};
    mud::GameStateVar timeRemain{"time_mission_remain", 0.0f};
    ICounterLauncherGameState icounter{"icounter_mission_launcher", 0.0f};
    mud::GameStateVar itemMissionOver{"icounter_mission_end", 0.0f};
    RatCounterGameState ratCounter{"ratcounter", 0.0f};
    InventionLauncherGameState invention{"invention_mission_launcher", 0.0f};
    ItemLauncherGameState item{"item_mission_launcher", 0.0f};
    mud::GameStateVar itemCounterCount{"globalItemCounterCount", 0.0f};
    mud::GameStateVar itemCounterItem{"globalItemCounterItem", 0.0f};
    mud::GameStateVar inventionType{"globalInventionType", 0.0f};
    mud::GameStateVar itemType{"globalItemType", 0.0f};
};

// Null until initHudMissionLaunchers runs; touchHudMissionLaunchers does nothing before that.
LauncherStates* s_states = nullptr;

InGame_HUD* hud() { return InGame_HUD::getGlobalInGameHUD(); }

}  // namespace

// Casting a float outside the int range is undefined, so the limits are tested first. 2147483520
// is the largest float below 2^31; from there up the result is the int maximum. Other values
// truncate toward zero: 2.9 gives 2 and -0.5 gives 0.
int gameStateInt(float v) {
    if (!std::isfinite(v)) return 0;
    if (v >= 2147483520.0f) return 2147483647;
    if (v <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int>(v);
}

bool hudMissionsBlocked() {
    return g_fromFEndPageID == FEND_PAGE_WORLD_MAP || g_fromFEndPageID == FEND_PAGE_BONUS;
}

// A null source gives an empty string, and size 0 writes nothing, as there is no room for the
// terminator. With size 4 and the bytes 'a', 'b', C3, A9, n stops at 3 on the continuation byte A9
// and backs off to 2, so the result is "ab" and not half a character.
void copyBounded(char* to, unsigned size, const char* from) {
    if (size == 0) return;
    unsigned n = 0;
    if (from != nullptr)
        while (from[n] != '\0' && n + 1 < size) ++n;
    // Back off a cut inside a UTF-8 sequence (continuation bytes 10xxxxxx).
    if (from != nullptr && from[n] != '\0')
        while (n > 0 && (static_cast<unsigned char>(from[n]) & 0xC0u) == 0x80u) --n;
    for (unsigned i = 0; i < n; ++i) to[i] = from[i];
    to[n] = '\0';
}

void initHudMissionLaunchers() {
    if (s_states == nullptr) s_states = new LauncherStates();
}

void touchHudMissionLaunchers() {
    if (s_states == nullptr) return;
    s_states->timer.get();
    s_states->ratCounter.get();
    s_states->icounter.get();
    s_states->invention.get();
    s_states->item.get();
}

// This listener does not test hudMissionsBlocked. A value of 90.7 stores 90 and starts a 90-second
// mission; 0 stores the time but neither starts nor stops the clock. The time is stored before the
// HUD is called, so it is in place when the mission starts.
void TimerLauncherGameState::sharedValueChanged() {
    const int seconds = gameStateInt(get());
    mud::GameStateVar::set("time_mission_remain", static_cast<float>(seconds));
    InGame_HUD* h = hud();
    if (h == nullptr) return;
    if (seconds < 0)
        h->stopTimerMission();
    else if (seconds > 0)
        h->startTimerMission(seconds);
}

TimerLauncherGameState& TimerLauncherGameState::operator=(float v) {
    if (getBound() != nullptr) {
        mud::GameStateVar::operator=(v);
    } else {
        // Unbound: binds by name, writing only a value that is new.
        const bool existed = mud::SharedValue::find(getName()) != nullptr;
        // The lookup comes before init, since after binding it could not tell a new value from one
        // already shared.
        init(getName(), v);
        if (!existed) mud::GameStateVar::operator=(v);
    }
    return *this;
}

void ICounterLauncherGameState::sharedValueChanged() {
    // Returning before the global is written leaves the saved mission number as it was.
    if (hudMissionsBlocked()) return;
    const int n = gameStateInt(get());
    mud::GameStateVar::set("globalItemCounterItem", static_cast<float>(n));
    if (n == 0) {
        if (InGame_HUD* h = hud()) h->itemcounter_stop();
        return;
    }
    ICounter_Mission_Launcher::getGlobalICounter_Mission()->set(n);
}

void RatCounterGameState::sharedValueChanged() {
    if (hudMissionsBlocked()) return;
    const int count = gameStateInt(get());
    // Zero passes, so the shown count can go back to 0; negative counts are dropped.
    if (count < 0) return;
    if (InGame_HUD* h = hud()) h->itemcounter_update(count);
}

void InventionLauncherGameState::sharedValueChanged() {
    if (hudMissionsBlocked()) return;
    const int n = gameStateInt(get());
    mud::GameStateVar::set("globalInventionType", static_cast<float>(n));
    // The mission is set up before the panels pop in. A number of 0 or below still reaches set,
    // which can stop the checklist, but pops nothing in.
    Invention_Mission_Launcher::getGlobalInvention_Mission()->set(n);
    mud::GameStateVar type("globalInventionType");
    if (type.get() > 0.0f)
        if (InGame_HUD* h = hud()) h->popon(2.0f);
}

void ItemLauncherGameState::sharedValueChanged() {
    if (hudMissionsBlocked()) return;
    const int n = gameStateInt(get());
    mud::GameStateVar::set("globalItemType", static_cast<float>(n));
    Item_Mission_Launcher::getGlobalItem_Mission()->set(n);
}

namespace {

// The mission's sub-table "<format>" of the table; false when there is none.
bool missionTable(mud::ConfigTable* t, const char* table, const char* format, int n) {
    char sub[32];
    std::snprintf(sub, sizeof sub, format, n);
    // A negative number stops the test before any lookup. On success the table is left at the
    // sub-table, which the callers then read with getString and getFloat.
    return n >= 0 && t->findTable(table) && t->findSubTable(sub);
}

// When this is false a launcher neither starts nor stops a checklist.
bool checklistsAllowed() {
    mud::Sim* sim = mud::g_sim;
    return sim != nullptr && sim->levelGraph != nullptr && !hudMissionsBlocked();
}

}  // namespace

Item_Mission_Launcher* Item_Mission_Launcher::getGlobalItem_Mission() {
    static Item_Mission_Launcher s;
    return &s;
}

// Any number without a sub-table, negative ones included, stops the running checklist. The table
// and the name live only for this call, so the HUD has to copy what it keeps.
void Item_Mission_Launcher::set(int missionNumber) {
    if (!checklistsAllowed()) return;
    InGame_HUD* h = hud();
    mud::ConfigTable t;
    if (missionTable(&t, "item_mission_launcher", "Item%d", missionNumber)) {
        char name[ICounter_Mission_Launcher::kNameSize];
        copyBounded(name, sizeof name, t.getString("name", ""));
        if (h != nullptr) h->start_Ingredient_Mission(t, name);
    } else if (h != nullptr) {
        h->stop_Ingredient_Mission();
    }
}

Invention_Mission_Launcher* Invention_Mission_Launcher::getGlobalInvention_Mission() {
    static Invention_Mission_Launcher s;
    return &s;
}

// Works as the item launcher does: Invention0 is looked up like any other number, and the
// checklist stops only if the lookup fails.
void Invention_Mission_Launcher::set(int missionNumber) {
    if (!checklistsAllowed()) return;
    InGame_HUD* h = hud();
    mud::ConfigTable t;
    if (missionTable(&t, "invention_mission_launcher", "Invention%d", missionNumber)) {
        char name[ICounter_Mission_Launcher::kNameSize];
        copyBounded(name, sizeof name, t.getString("name", ""));
        if (h != nullptr) h->start_Invention_Mission(t, name);
    } else if (h != nullptr) {
        h->stop_Invention_Mission();
    }
}

ICounter_Mission_Launcher* ICounter_Mission_Launcher::getGlobalICounter_Mission() {
    static ICounter_Mission_Launcher s;
    return &s;
}

// Unlike the checklists, a positive number without a sub-table still starts the counter, with
// nothing needed, an empty name and the default texture. Stopping is left to the listener, which
// handles 0 itself.
void ICounter_Mission_Launcher::set(int missionNumber) {
    if (missionNumber <= 0) return;
    int needed = 0;
    char name[kNameSize];
    char texture[kTextureSize];
    copyBounded(name, sizeof name, "");
    copyBounded(texture, sizeof texture, kDefaultTexture);
    mud::ConfigTable t;
    if (missionTable(&t, "icounter_mission_launcher", "mission%d", missionNumber)) {
        needed = static_cast<int>(t.getFloat("num_need", 0.0f, 0.0f, 1.0e6f));
        copyBounded(name, sizeof name, t.getString("name", ""));
        copyBounded(texture, sizeof texture, t.getString("texturepath", kDefaultTexture));
    }
    if (InGame_HUD* h = hud()) h->itemcounter_init(texture, name, needed);
}

}  // namespace game
