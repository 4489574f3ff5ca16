/*
 * Owns the in-game panels through pointers that are null while a panel is absent, so calls for a
 * missing panel do nothing. make_Hud comes first, then init_Hud, which makes the character and
 * token panels and hands saved game-state values back to the mission launchers. After that
 * updateTask drives the panels frame by frame, while minigames and boss fights reach them through
 * the hook tables filled here. Stopping a checklist or counter mission also resets its game-state
 * value; deleting the whole display does not.
 */
#include "main/ui/InGame_HUD.h"
#include "main/bosses/BossMeterHooks.h"

#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/script/ScriptNumber.h"
#include "elem/mud/world/Sim.h"
#include "elem/rancid/geometry/ImmediateDrawing.h"
#include "main/inventions/Inventory.h"
#include "main/inventions/Targeter.h"
#include "main/menu/MenuItemHUD.h"
#include "main/minigames/BobbleHeadMeter.h"
#include "main/minigames/MiniGameHud.h"
#include "main/minigames/MiniGameMeter.h"
#include "main/minigames/SailBoatMeterHud.h"
#include "main/player/SquadController.h"
#include "main/shell/Globals.h"
#include "main/ui/HUD.h"
#include "main/ui/LUI.h"
#include "main/ui/hud/HUD_Character.h"
#include "main/ui/hud/HUD_Gun.h"
#include "main/ui/hud/HUD_HealthItem.h"
#include "main/ui/hud/HUD_Invention.h"
#include "main/ui/hud/HUD_ItemCounter.h"
#include "main/ui/hud/HUD_List.h"
#include "main/ui/hud/HUD_Timer.h"
#include "main/ui/hud/HUD_Token.h"
#include "main/ui/hud/HudMissionLaunchers.h"
#include "main/ui/hud/Hud_TimerItem.h"

namespace game {

InGame_HUD* InGame_HUD::g_ingameHUD = nullptr;

namespace {

const bent::Vec3f kOrigin(0.0f, 0.0f, 0.0f);

// Deletes a panel and clears the owner's pointer, so the null tests elsewhere see it as absent. A
// null pointer is accepted, which lets the kill methods run with nothing to kill.
template <class T>
void deletePanel(T*& p) {
    delete p;
    p = nullptr;
}

float stateValue(const char* name) {
    mud::GameStateVar v(name);
    return v.get();
}

// Whole seconds of the clock, 0..5999.
int clockSeconds(float v) {
    const float s = mud::checkedFloat(v, 0.0f);
    // The range is tested on the float, before the cast, because converting a float that does not
    // fit an int is undefined. For example 75.9 becomes 75, -3 becomes 0 and 7000 becomes 5999.
    return s <= 0.0f ? 0
                     : (s >= Hud_TimerItem::kMaxSeconds ? Hud_TimerItem::kMaxSeconds
                                                        : static_cast<int>(s));
}

// The minigames' own meters and the display's stand-alone one.
void setMeterHooks() {
    MiniGameMeterHooks m;
    m.make = [](const char* path) -> MiniGameMeter* {
        auto* meter = new HUD_HealthItem(path, hudCell(), 100.0f, true, true);
        meter->load(MENUITEM_FLY_PLUS, kOrigin);
        return meter;
    };
    // Must be given only meters that make above returned: the static_cast does not check the type.
    // The caller owns those meters, unlike the display meter below.
    m.kill = [](MiniGameMeter* meter) { delete static_cast<HUD_HealthItem*>(meter); };
    // This meter belongs to the display, which keeps the pointer and deletes it. That is why
    // killDisplayMeter takes no argument, and why null comes back when there is no display.
    m.makeDisplayMeter = [](const char* path) -> MiniGameMeter* {
        InGame_HUD* hud = InGame_HUD::getGlobalInGameHUD();
        return hud != nullptr ? hud->makeFakeHealthMeter(path) : nullptr;
    };
    m.killDisplayMeter = [] {
        if (InGame_HUD* hud = InGame_HUD::getGlobalInGameHUD()) hud->killFakeHealthMeter();
    };
    setMiniGameMeterHooks(m);
}

}  // namespace

// Calling this again keeps the existing display and only sets the hooks and the current notices
// receiver again. A new display has no panels until init_Hud runs.
void InGame_HUD::make_Hud() {
    setMeterHooks();
    if (g_ingameHUD == nullptr) g_ingameHUD = new InGame_HUD();
    setCurrent(g_ingameHUD);
}

void InGame_HUD::init_Hud() {
    if (g_ingameHUD != nullptr) g_ingameHUD->init();
}

void InGame_HUD::delete_Hud() {
    // Deleting null does nothing, so this may be called without a display. The global pointer and
    // the notices' current receiver must both be cleared, or later calls would reach the deleted
    // object.
    delete g_ingameHUD;
    g_ingameHUD = nullptr;
    setCurrent(nullptr);
}

InGame_HUD* InGame_HUD::getGlobalInGameHUD() { return g_ingameHUD; }

InGame_HUD::InGame_HUD() {
    initHudMissionLaunchers();
    mud::Sim* sim = mud::g_sim;
    // Without a simulation or menu scheduler the display still exists and can hold panels, but it
    // is not scheduled, so updateTask is not run for it from here.
    if (sim == nullptr || sim->menuScheduler == nullptr) return;
    setScheduler(sim->menuScheduler);
    setBucket(kBucket);
    scheduleNextFrame();
}

// Deletes the panels directly instead of through the stop methods, so "globalItemType",
// "globalInventionType" and the counter's values stay as they are. A later display's init can then
// bring the running missions back from them.
InGame_HUD::~InGame_HUD() {
    deletePanel(m_character);
    deletePanel(m_ingredientList);
    deletePanel(m_inventionList);
    deletePanel(m_timer);
    deletePanel(m_itemCounter);
    deletePanel(m_token);
    deletePanel(m_gun);
    deletePanel(m_bobbleHeadMeter);
    deletePanel(m_boatMeter);
    deletePanel(m_fakeHealthMeter);
    deletePanel(m_scriptHud);
    deletePanel(m_overlay);
    unschedule();
}

// May be called more than once: the two permanent panels are made only when missing. The rest
// restores missions from the game state.
void InGame_HUD::init() {
    if (m_character == nullptr) {
        m_character = new HUD_Character();
        m_character->init();
    }
    if (m_token == nullptr) {
        m_token = new HUD_Token();
        m_token->init();
    }
    // Zero means no mission was running. The stop methods write that zero, so a finished checklist
    // is not handed to its launcher again.
    const int invention = gameStateInt(stateValue("globalInventionType"));
    if (invention != 0) Invention_Mission_Launcher::getGlobalInvention_Mission()->set(invention);
    const int item = gameStateInt(stateValue("globalItemType"));
    if (item != 0) Item_Mission_Launcher::getGlobalItem_Mission()->set(item);
    const float remain = mud::checkedFloat(stateValue("time_mission_remain"), 0.0f);
    // Only a positive remaining time starts a clock. With 90.5 left the clock is made with 90
    // seconds.
    if (remain > 0.0f && m_timer == nullptr) startTimerMission(clockSeconds(remain));
    const int counter = gameStateInt(stateValue("globalItemCounterItem"));
    if (counter > 0) ICounter_Mission_Launcher::getGlobalICounter_Mission()->set(counter);
}

void InGame_HUD::updateTask() {
    // The request covers one frame, so it is repeated in each update to keep the task running.
    scheduleNextFrame();
    updateActionButton();
    if (m_character != nullptr) m_character->update();
    if (m_ingredientList != nullptr) m_ingredientList->update();
    if (m_token != nullptr) m_token->update();
    updateGun();
    if (m_inventionList != nullptr) {
        m_inventionList->update();
        m_inventionList->checkLauncherState();
    }
    // The launchers are touched between the panel updates, so each pointer is tested right before
    // its use rather than once at the top. The minigame meters get no update from this task.
    touchHudMissionLaunchers();
    if (m_itemCounter != nullptr) m_itemCounter->update();
    updateTimer();
    if (m_scriptHud != nullptr) m_scriptHud->update();
    if (m_overlay != nullptr) m_overlay->update();
}

void InGame_HUD::updateGun() {
    // The panel is made on the first update that finds the inhaler in the inventory. From then on
    // the inventory is not asked again: the panel stays until the display is deleted, even if the
    // quantity drops to 0.
    if (m_gun == nullptr) {
        const Inventory* inventory = Inventory::getGlobalInventory();
        if (inventory == nullptr || inventory->getItemQuantity(HUD_Gun::kInhaler) == 0) return;
        m_gun = new HUD_Gun();
        m_gun->init();
    }
    m_gun->update();
}

void InGame_HUD::updateTimer() {
    // The sign of the value decides. Positive makes the clock if needed and updates it, negative
    // deletes it, and exactly 0 leaves an existing clock in place without updating it.
    const float remain = mud::checkedFloat(stateValue("time_mission_remain"), 0.0f);
    if (remain > 0.0f) {
        // Guarantees that m_timer is not null for the next line. The seconds count only when the
        // clock is made here; with a clock already running the call returns at once.
        startTimerMission(clockSeconds(remain));
        m_timer->update();
    } else if (remain < 0.0f) {
        stopTimerMission();
    }
}

// --- flying -----------------------------------------------------------------

void InGame_HUD::flyoff() {
    // Moves the mission panels, the token and the ammunition panel. The character panel, meters
    // and overlay belong to seriousFlyOff, so clearing both groups takes both calls. The clock is
    // in neither group.
    if (m_ingredientList != nullptr) m_ingredientList->setFlyOff();
    if (m_inventionList != nullptr) m_inventionList->setFlyOff();
    if (m_itemCounter != nullptr) m_itemCounter->setFlyOff();
    if (m_token != nullptr) m_token->setFlyOff();
    if (m_gun != nullptr) m_gun->setFlyOff();
}

void InGame_HUD::flyon() {
    if (m_ingredientList != nullptr) m_ingredientList->setFlyIn();
    if (m_inventionList != nullptr) m_inventionList->setFlyIn();
    if (m_itemCounter != nullptr) m_itemCounter->setFlyIn();
    if (m_token != nullptr) m_token->setFlyIn();
    if (m_gun != nullptr) m_gun->setFlyIn();
}

// Covers the same five panels as flyoff and flyon, passing the same duration to each. A panel
// added to one of the three methods normally belongs in all of them.
void InGame_HUD::popon(float seconds) {
    if (m_ingredientList != nullptr) m_ingredientList->setPopIn(seconds);
    if (m_inventionList != nullptr) m_inventionList->setPopIn(seconds);
    if (m_itemCounter != nullptr) m_itemCounter->setPopIn(seconds);
    if (m_token != nullptr) m_token->setPopIn(seconds);
    if (m_gun != nullptr) m_gun->setPopIn(seconds);
}

void InGame_HUD::seriousFlyOff() {
    if (m_character != nullptr) m_character->realFlyOff();
    if (m_boatMeter != nullptr) m_boatMeter->flyOff(MENUITEM_FLY_MINUS);
    if (m_bobbleHeadMeter != nullptr) m_bobbleHeadMeter->flyOff(MENUITEM_FLY_MINUS);
    if (m_fakeHealthMeter != nullptr) m_fakeHealthMeter->flyOff(MENUITEM_FLY_MINUS);
    if (m_overlay != nullptr) m_overlay->activate(false);
}

void InGame_HUD::seriousFlyOn() {
    if (m_character != nullptr) m_character->realFlyOn();
    // Here flyOff is given the direction as its argument: MENUITEM_FLY_PLUS, the one the meters
    // are loaded with, brings them back, and MENUITEM_FLY_MINUS in seriousFlyOff sends them away.
    if (m_boatMeter != nullptr) m_boatMeter->flyOff(MENUITEM_FLY_PLUS);
    if (m_bobbleHeadMeter != nullptr) m_bobbleHeadMeter->flyOff(MENUITEM_FLY_PLUS);
    if (m_fakeHealthMeter != nullptr) m_fakeHealthMeter->flyOff(MENUITEM_FLY_PLUS);
    if (m_overlay != nullptr) m_overlay->activate(true);
}

bool InGame_HUD::isIdle() {
    // Only the two checklists can hold this back. A missing one counts as ready, so with neither
    // present the answer is true, whatever the other panels are doing.
    if (m_ingredientList != nullptr && !m_ingredientList->readyToTransition()) return false;
    if (m_inventionList != nullptr && !m_inventionList->readyToTransition()) return false;
    return true;
}

void InGame_HUD::setFlyInReady() {
    if (m_ingredientList != nullptr) m_ingredientList->setFlyInReady();
    if (m_inventionList != nullptr) m_inventionList->setFlyInReady();
}

// --- character panel --------------------------------------------------------

void InGame_HUD::swapCharacter(int playerIndex) {
    // The index goes to both without a check here; the overlay ignores values outside 0..2.
    if (m_character != nullptr) m_character->swapCharacter(playerIndex);
    if (m_overlay != nullptr) m_overlay->setActivePlayer(playerIndex);
}

void InGame_HUD::updateAmmo(int count) {
    // Counts given before updateGun has made the panel are not kept here.
    if (m_gun != nullptr) m_gun->setAmmoCount(count);
}

int InGame_HUD::getPortrait() const {
    return m_character != nullptr ? m_character->getActivePlayerIndex() : -1;
}

void InGame_HUD::setActionButton(int code) {
    // This code is handled before the equality test below because its condition can change while
    // the code stays the same. If the active child stops carrying the bag, the next call with this
    // code clears the button. If another code is showing at that moment, it is left alone.
    if (code == ACTION_INHALABLE) {
        if (HUD_Gun::activeChildCarries("inhaler_bag")) {
            if (actionButtonCode != ACTION_INHALABLE && m_character != nullptr)
                m_character->setActionButton(ACTION_INHALABLE);
            actionButtonCode = ACTION_INHALABLE;
        } else if (actionButtonCode == ACTION_INHALABLE) {
            if (m_character != nullptr) m_character->setActionButton(0);
            actionButtonCode = 0;
        }
        return;
    }
    // updateActionButton calls this each frame, so the test keeps the panel from being told the
    // same code over and over.
    if (code == actionButtonCode) return;
    actionButtonCode = code;
    if (m_character != nullptr) m_character->setActionButton(code);
}

void InGame_HUD::updateActionButton() {
    const Targeter* targeter = Targeter::getGlobalTargeter();
    const int code = targeter != nullptr ? targeter->actionCode : 0;
    if (code != ACTION_PLATFORM && code != ACTION_ATTACK) setActionButton(code);
}

void InGame_HUD::actionButtonClick() {
    if (m_character != nullptr) m_character->actionButtonClick();
}

void InGame_HUD::updateHearts() {
    // Takes the health from globals, so it has to be called after the group's health has been
    // changed.
    if (m_character != nullptr) m_character->setHealth(globals.getGroupHealth());
}

void InGame_HUD::showBossHealth(bool show, float health, float maximum) {
    if (m_character != nullptr) m_character->showBossHealth(show, health, maximum);
}

void InGame_HUD::updateBossHealth(float health, bool slide) {
    if (m_character != nullptr) m_character->updateBossHealth(health, slide);
}

// --- tokens -----------------------------------------------------------------

void InGame_HUD::setToken(int count) {
    if (m_token == nullptr) return;
    m_token->setToken(count);
    // The count is set first, so the panel already holds the new number when it pops in for 2
    // seconds.
    m_token->setPopInSpecial(kTokenPopSeconds);
}

bool InGame_HUD::tokenShown() const {
    return m_token != nullptr && m_token->getTokenItem() != nullptr &&
           m_token->getDirection() == MENUITEM_FLY_PLUS;
}

// --- checklists -------------------------------------------------------------

void InGame_HUD::start_Ingredient_Mission(mud::ConfigTable& table, const char* name) {
    // A blocked request is dropped, not kept for later. While a list is already up, a new start
    // reuses the panel and gives it the new list.
    if (hudMissionsBlocked()) return;
    if (m_ingredientList == nullptr) {
        m_ingredientList = new HUD_List();
        m_ingredientList->init();
    }
    m_ingredientList->setList(name, &table);
}

void InGame_HUD::updateHudIngredient(const char* componentName) {
    if (m_ingredientList != nullptr) m_ingredientList->updateCheckBox(componentName);
}

void InGame_HUD::stop_Ingredient_Mission() {
    // Nothing is written when no list is up. Otherwise the panel is deleted before the state
    // changes, so if that write leads back here, this test ends the second call.
    if (m_ingredientList == nullptr) return;
    deletePanel(m_ingredientList);
    mud::GameStateVar::set("globalItemType", 0.0f);
}

void InGame_HUD::start_Invention_Mission(mud::ConfigTable& table, const char* name) {
    if (hudMissionsBlocked()) return;
    if (m_inventionList == nullptr) {
        m_inventionList = new HUD_Invention();
        m_inventionList->init();
    }
    m_inventionList->setList(name, &table);
}

void InGame_HUD::updateHudInvention(const char* componentName) {
    if (m_inventionList != nullptr) m_inventionList->updateCheckBox(componentName);
}

void InGame_HUD::stop_Invention_Mission() {
    if (m_inventionList == nullptr) return;
    // Same order as in stop_Ingredient_Mission: panel first, then the state that init would
    // otherwise use to start the mission again.
    deletePanel(m_inventionList);
    mud::GameStateVar::set("globalInventionType", 0.0f);
}

void InGame_HUD::flyInInvention() {
    if (m_inventionList != nullptr) m_inventionList->luaSpecialFlyIn();
}

void InGame_HUD::flyOffInvention() {
    if (m_inventionList != nullptr) m_inventionList->setFlyOff();
}

// --- item counter -----------------------------------------------------------

void InGame_HUD::itemcounter_init(const char* texturePath, const char*, int needed) {
    if (hudMissionsBlocked()) return;
    if (m_itemCounter == nullptr) {
        m_itemCounter = new HUD_ItemCounter();
        m_itemCounter->init();
        // Cleared only when a new panel is made. A repeated call during a mission changes the
        // needed number, count and texture but leaves the end flag alone.
        mud::GameStateVar::set("icounter_mission_end", 0.0f);
    }
    m_itemCounter->setNeeded(needed);
    // The count comes from the game state rather than starting at 0, so a mission restored by init
    // goes on from its saved number.
    m_itemCounter->setItemCount(gameStateInt(stateValue("globalItemCounterCount")));
    m_itemCounter->swapTexture(texturePath);
}

void InGame_HUD::itemcounter_update(int count) {
    if (m_itemCounter == nullptr) return;
    m_itemCounter->setItemCount(count);
    // Saved on each update, so that itemcounter_init can read it back when the panel is made
    // again.
    mud::GameStateVar::set("globalItemCounterCount", static_cast<float>(count));
    // Read before the write below, which ends the mission and deletes the
    // panel from inside this call.
    const int remaining = m_itemCounter->getRemaining();
    if (remaining <= 0) mud::GameStateVar::set("icounter_mission_launcher", 0.0f);
}

void InGame_HUD::itemcounter_stop() {
    if (m_itemCounter == nullptr) return;
    // The panel has to go before the writes, since they can lead back into itemcounter_update,
    // which then returns at its null test.
    deletePanel(m_itemCounter);
    mud::GameStateVar::set("globalItemCounterItem", 0.0f);
    mud::GameStateVar::set("globalItemCounterCount", 0.0f);
    // Stays 1 until itemcounter_init makes the next panel, so scripts can read from it that the
    // mission has ended.
    mud::GameStateVar::set("icounter_mission_end", 1.0f);
    mud::GameStateVar::set("ratcounter", 0.0f);
}

// --- clock ------------------------------------------------------------------

void InGame_HUD::startTimerMission(int seconds) {
    // A running clock wins over a new request. To start one with a different length, call
    // stopTimerMission first.
    if (m_timer != nullptr) return;
    m_timer = new HUD_Timer(seconds);
    m_timer->init();
}

void InGame_HUD::pauseTimerMission() {
    if (m_timer != nullptr) m_timer->pauseTimer();
}

void InGame_HUD::resumeTimerMission() {
    if (m_timer != nullptr) m_timer->resumeTimer();
}

// Leaves "time_mission_remain" as it is. While that value is positive, the next updateTimer makes
// a new clock, so ending the mission for good also needs the value changed.
void InGame_HUD::stopTimerMission() { deletePanel(m_timer); }

// The hooks look the display up when they are called and keep no pointer to it. They can therefore
// be set before make_Hud and stay valid when the display is deleted and made again.
void registerMiniGameHudHooks() {
    MiniGameHudHooks h;
    h.flyoff = [] {
        if (InGame_HUD* hud = InGame_HUD::getGlobalInGameHUD()) hud->flyoff();
    };
    h.seriousFlyOff = [] {
        if (InGame_HUD* hud = InGame_HUD::getGlobalInGameHUD()) hud->seriousFlyOff();
    };
    h.seriousFlyOn = [] {
        if (InGame_HUD* hud = InGame_HUD::getGlobalInGameHUD()) hud->seriousFlyOn();
    };
    h.pauseTimerMission = [] {
        if (InGame_HUD* hud = InGame_HUD::getGlobalInGameHUD()) hud->pauseTimerMission();
    };
    h.resumeTimerMission = [] {
        if (InGame_HUD* hud = InGame_HUD::getGlobalInGameHUD()) hud->resumeTimerMission();
    };
    h.flyon = [] {
        if (InGame_HUD* hud = InGame_HUD::getGlobalInGameHUD()) hud->flyon();
    };
    h.popon = [](float seconds) {
        if (InGame_HUD* hud = InGame_HUD::getGlobalInGameHUD()) hud->popon(seconds);
    };
    h.present = [] { return InGame_HUD::getGlobalInGameHUD() != nullptr; };
    h.isIdle = [] {
        InGame_HUD* hud = InGame_HUD::getGlobalInGameHUD();
        // No display counts as idle, so a minigame waiting for the panels to settle is not held up
        // by their absence.
        return hud == nullptr || hud->isIdle();
    };
    setMiniGameHudHooks(h);
    // The bosses' fights show their health in the character panel's meter.
    BossMeterHooks b;
    b.setPath = [](const char* path) {
        InGame_HUD* hud = InGame_HUD::getGlobalInGameHUD();
        // The panel is tested here because the path goes straight to it. The two hooks below go
        // through InGame_HUD methods that make this test themselves.
        if (hud != nullptr && hud->getCharacter() != nullptr)
            hud->getCharacter()->setBossMeterPath(path);
    };
    b.show = [](bool show, float health, float maximum) {
        if (InGame_HUD* hud = InGame_HUD::getGlobalInGameHUD())
            hud->showBossHealth(show, health, maximum);
    };
    b.update = [](float health, bool slide) {
        if (InGame_HUD* hud = InGame_HUD::getGlobalInGameHUD())
            hud->updateBossHealth(health, slide);
    };
    setBossMeterHooks(b);
}

// --- minigame meters ----------------------------------------------------------

void InGame_HUD::makeBoatMeter() {
    if (m_boatMeter != nullptr) return;
    m_boatMeter = new SailBoatMeterHud(kBoatMeterPath, hudCell(), true, true);
    m_boatMeter->load(MENUITEM_FLY_PLUS, kOrigin);
}

void InGame_HUD::killBoatMeter() { deletePanel(m_boatMeter); }

HUD_HealthItem* InGame_HUD::makeFakeHealthMeter(const char* effectPath) {
    // An existing meter is returned as it is and the new effectPath is ignored. To change the
    // effect, call killFakeHealthMeter first. The caller must not delete the result, which the
    // display owns.
    if (m_fakeHealthMeter != nullptr) return m_fakeHealthMeter;
    m_fakeHealthMeter = new HUD_HealthItem(effectPath, hudCell(), 100.0f, true, true);
    m_fakeHealthMeter->load(MENUITEM_FLY_PLUS, kOrigin);
    return m_fakeHealthMeter;
}

void InGame_HUD::killFakeHealthMeter() { deletePanel(m_fakeHealthMeter); }

BobbleHeadMeter* InGame_HUD::makeBobbleHeadMeter() {
    // Returns the same meter until killBobbleHeadMeter, after which pointers handed out earlier
    // are no longer valid.
    if (m_bobbleHeadMeter == nullptr) m_bobbleHeadMeter = new BobbleHeadMeter(hudCell());
    return m_bobbleHeadMeter;
}

void InGame_HUD::killBobbleHeadMeter() { deletePanel(m_bobbleHeadMeter); }

// --- script-laid-out HUD and player-select overlay ----------------------------

LUI* InGame_HUD::layoutScriptHud() {
    if (m_scriptHud == nullptr) m_scriptHud = new LUI();
    // Runs for an existing LUI too, so each call repeats the layout.
    m_scriptHud->init();
    return m_scriptHud;
}

void InGame_HUD::killScriptHud() { deletePanel(m_scriptHud); }

HUD* InGame_HUD::makeOverlay(const char* levelName) {
    // levelName is used only when the overlay is made. For another level, call killOverlay first,
    // or the old level's slots remain. Making the overlay does not slide it in; seriousFlyOn does.
    if (m_overlay == nullptr) {
        SquadController* squad = SquadController::getController();
        // Without a squad the first portrait, index 0, is the active one. Later changes arrive
        // through swapCharacter.
        m_overlay = new HUD(squad != nullptr ? squad->getActiveIndex() : 0);
        m_overlay->startLevel(levelName);
    }
    return m_overlay;
}

void InGame_HUD::killOverlay() { deletePanel(m_overlay); }

// --- drawing ----------------------------------------------------------------

void InGame_HUD::render() {
    // Covers the seven panels that have a render method called here. The minigame meters, the
    // script-laid-out HUD and the overlay are not drawn by this call.
    if (m_character != nullptr) m_character->render();
    if (m_ingredientList != nullptr) m_ingredientList->render();
    if (m_inventionList != nullptr) m_inventionList->render();
    if (m_timer != nullptr) m_timer->render();
    if (m_itemCounter != nullptr) m_itemCounter->render();
    if (m_token != nullptr) m_token->render();
    if (m_gun != nullptr) m_gun->render();
    rancid::drawing::flush();
}

}  // namespace game
