/*
 * Draws the pages of the pause menu at the locators of its effect graph and edits the music, sound
 * and rumble settings shown there. A page change takes two steps: switchPage records the wanted
 * page and raises input 6, and a later render, once isIdle finds the sequencer at rest, makes that
 * page the current phase and starts its text fade, bars or mission display. Text, prompts and
 * option input depend on that phase, so render drives the page state as well as the drawing. The
 * option bars are owned here, built when the options page arrives and deleted by turnOffControls.
 */
#include "main/ui/MenuPauseItem.h"

#include <cstdio>

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/gamecube/Controller.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/nodes/Node.h"
#include "elem/mud/nodes/TransformNode.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/ui/TextDrawing.h"
#include "elem/mud/world/Sim.h"
#include "elem/rancid/geometry/ImmediateDrawing.h"
#include "elem/resdata/FontResource.h"
#include "main/critters/GameController.h"
#include "main/services/TitleOptions.h"
#include "main/shell/Globals.h"
#include "main/shell/ShellUtilities.h"
#include "main/ui/FrontEndOptions.h"
#include "main/ui/MenuCommon.h"
#include "main/ui/MenuOptionBarItem.h"

namespace game {

// Layout as render uses it: 0 is the page label, 1 to 5 the pause rows, 6 to 8 the options rows, 9
// to 12 the lines of the quit question, 13 yes and 14 no.
std::vector<bent::FString<MenuPauseItem::kTextSize>> MenuPauseItem::sm_text;

// The first number of an entry is a bit tested against the mask given to renderButtonPrompts: a
// mask of 12 picks the entries with 8 and 4, confirm and cancel.
const MenuPauseItem::ButtonPrompt MenuPauseItem::s_buttonPrompts[4] = {
    {1, "mnu_select", "selectButtonOnlyLocator", "interface/frontend/textures/select.tif"},
    {2, "mnu_back", "selectButtonOnlyLocator", "interface/frontend/textures/back.tif"},
    {8, "mnu_confirm", "selectButtonLocator", "interface/frontend/textures/select.tif"},
    {4, "mnu_cancel", "backButtonLocator", "interface/frontend/textures/back.tif"},
};

namespace {

const bent::Color4f kPlain(0.15f, 0.15f, 0.15f, 1.0f);
const bent::Color4f kHighlighted(0.3f, 0.15f, 0.11f, 1.0f);
const bent::Color4f kPromptText(0.15f, 0.15f, 0.15f, 1.0f);
const bent::Color4f kWhite(1.0f, 1.0f, 1.0f, 1.0f);
constexpr float kPromptWidth = 128.0f, kPromptHeight = 64.0f;
constexpr float kPageButtonTextOffsetX = 51.0f, kPageButtonTextOffsetY = 26.0f;
// Volume settings 0 to 3 become bar levels 0, 33, 66 and 99.
constexpr int kBarStep = 33;
constexpr const char* kVolumeBar = "menus/pause/fx_hud_offlomedhi";
constexpr const char* kVolumeOffBar = "menus/pause/fx_hud_offlomedhi_off";
constexpr const char* kRumbleBar = "menus/pause/fx_hud_offon";

int clampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

bent::Mat4f hidingPlace() {
    bent::Mat4f m;
    m.loadTranslate(
        bent::Vec3f(MenuPauseItem::kHidden, MenuPauseItem::kHidden, MenuPauseItem::kHidden));
    return m;
}

bent::Color4f withAlpha(bent::Color4f c, float a) {
    c.a = a;
    return c;
}

}  // namespace

// The pointer refers into sm_text, so it must not be kept across a reload of the texts.
const char* MenuPauseItem::text(int i) {
    return i >= 0 && i < static_cast<int>(sm_text.size()) ? sm_text[i].c_str() : "";
}

MenuPauseItem::MenuPauseItem(const char* path, twig::CellID cell, bool overPausableMenu)
    : MenuItemHUD(path, cell, true, true), m_overPausableMenu(overPausableMenu ? 1 : 0) {
    m_font = mud::findResource<twig::FontResource>(kFont);
    if (m_font == nullptr) m_font = mud::ui::getDefaultFont();
    // The level table must be filled before InitOptionBar searches it for the entries nearest to
    // the stored volumes, and those are read before the music is silenced.
    FrontEndOptions::musicTable(m_levels);
    InitOptionBar();
    // Silent while paused; the music row previews its level.
    g_TitleOptions.setMusicVolume(FrontEndOptions::SILENCE_DB);
}

MenuPauseItem::~MenuPauseItem() {
    // The constructor silenced the music, so the level picked on the options page, or put back by
    // a reset, is applied here.
    g_TitleOptions.setMusicVolume(getMusicVolume());
    turnOffControls();
}

float MenuPauseItem::getLevel(int setting) const {
    return m_levels[clampInt(setting, 0, kLevels - 1)];
}

MenuOptionBarItem* MenuPauseItem::getBar(int i) const {
    switch (i) {
        case 0:
            return m_musicBar;
        case 1:
            return m_soundBar;
        case 2:
            return m_rumbleBar;
        case 3:
            return m_musicOffBar;
        case 4:
            return m_soundOffBar;
        default:
            return nullptr;
    }
}

void MenuPauseItem::getEffectIOArrayInput(mud::EffectIOArray* io) const {
    MenuItemHUD::getEffectIOArrayInput(io);
    // Input 6 falling back to 0 is also what lets isIdle look at the sequencer again after a page
    // switch.
    clearAfterRead(3);
    clearAfterRead(6);
}

void MenuPauseItem::InitOptionBar() {
    m_musicSetting = FrontEndOptions::nearestEntry(m_levels, g_TitleOptions.musicVolume);
    m_soundSetting = FrontEndOptions::nearestEntry(m_levels, g_TitleOptions.soundEffectsVolume);
    m_rumbleSetting = g_TitleOptions.rumbleEnabled != 0 ? 1 : 0;
}

void MenuPauseItem::turnOffControls() {
    m_inputs[7] = 0.0f;
    MenuOptionBarItem** bars[] = {&m_musicBar, &m_soundBar, &m_rumbleBar, &m_musicOffBar,
                                  &m_soundOffBar};
    // A bar that was not built is null, which delete accepts. The pointers are nulled so that
    // fadeInOptions builds new bars from the settings of that time.
    for (MenuOptionBarItem** bar : bars) {
        delete *bar;
        *bar = nullptr;
    }
}

bool MenuPauseItem::isIdle() const {
    const mud::EffectGraph* graph = m_effect.getNodeGraph();
    if (graph == nullptr || graph->isDone()) return true;
    const mud::Node* node = graph->getNodeByName(kSequencer);
    // Attribute 2 is read below, so the node needs at least three.
    if (node == nullptr || node->numAttributes() <= 2) return true;
    // A page switch the graph has not read yet: its sequencer is behind.
    if (m_inputs[6] != 0.0f) return false;
    return node->attributes[2] <= kIdleSegment;
}

bent::Mat4f MenuPauseItem::GetScrollBarMarkerPos(int row) const {
    bent::Mat4f m;
    m.loadIdentity();
    const mud::EffectGraph* graph = m_effect.getNodeGraph();
    if (graph == nullptr) return m;
    char name[32];
    std::snprintf(name, sizeof name, "sbarLocator%d", row);
    mud::Node* node = graph->getNodeByName(name);
    mud::TransformNode* transform = node != nullptr ? node->isTransformNode() : nullptr;
    if (transform != nullptr) m = transform->getWorldTransform();
    return m;
}

// The caller owns the bar. The marker is looked up once, at this moment, so the graph should have
// come to rest on the options page first.
MenuOptionBarItem* MenuPauseItem::makeBar(const char* path, int row, int level) {
    auto* bar = new MenuOptionBarItem(path, menuInterfaceCell(), true, true);
    bar->load(MENUITEM_FLY_PLUS, bent::Vec3f(0.0f, 0.0f, 0.0f));
    bar->setIgs(level);
    const bent::Mat4f at = GetScrollBarMarkerPos(row);
    bar->setPosition(&at);
    return bar;
}

// At setting 0 the off bar stands at the marker, at 1 to 3 the level bar does. The other one is
// moved far away rather than deleted, so a later step can swap them back.
void MenuPauseItem::placeBar(MenuOptionBarItem* bar, MenuOptionBarItem* off, int setting, int row) {
    const bent::Mat4f at = GetScrollBarMarkerPos(row);
    const bent::Mat4f hidden = hidingPlace();
    if (bar != nullptr) bar->setPosition(setting == 0 ? &hidden : &at);
    if (off != nullptr) off->setPosition(setting == 0 ? &at : &hidden);
}

// Bars that still exist are kept and placed again; new ones start at the level of the current
// setting, so music setting 2 gives 66.
void MenuPauseItem::fadeInOptions() {
    if (m_musicBar == nullptr) m_musicBar = makeBar(kVolumeBar, 0, m_musicSetting * kBarStep);
    if (m_musicOffBar == nullptr) m_musicOffBar = makeBar(kVolumeOffBar, 0, 0);
    if (m_soundBar == nullptr) m_soundBar = makeBar(kVolumeBar, 1, m_soundSetting * kBarStep);
    if (m_soundOffBar == nullptr) m_soundOffBar = makeBar(kVolumeOffBar, 1, 0);
    if (m_rumbleBar == nullptr) m_rumbleBar = makeBar(kRumbleBar, 2, m_rumbleSetting * 100);
    placeBar(m_musicBar, m_musicOffBar, m_musicSetting, 0);
    placeBar(m_soundBar, m_soundOffBar, m_soundSetting, 1);
    m_phase = PAGE_OPTIONS;
    fadeInText();
}

// Sounds follow the clamped result, so a press past either end is silent: from 3 with delta 1 the
// setting stays 3. From 1 with delta -1 it becomes 0, the left sound plays and the off bar takes
// the marker.
void MenuPauseItem::changeVolume(int* setting, int delta, int row) {
    const int before = *setting;
    *setting = clampInt(before + delta, 0, kLevels - 1);
    MenuOptionBarItem* bar = row == 0 ? m_musicBar : m_soundBar;
    placeBar(bar, row == 0 ? m_musicOffBar : m_soundOffBar, *setting, row);
    if (*setting < before) playMenuSound("menus/sounds/left");
    if (*setting > before) playMenuSound("menus/sounds/right");
    if (bar != nullptr) bar->setIgs(*setting * kBarStep);
}

void MenuPauseItem::handleOption(int delta) {
    // During a page switch the phase is kPhaseSwitching, so presses are dropped until render has
    // brought up the options page and its bars.
    if (m_phase != PAGE_OPTIONS) return;
    switch (m_highlightedRow) {
        case 5:
            // The pause menu applies the music level while the row is lit.
            changeVolume(&m_musicSetting, delta, 0);
            break;
        case 6:
            changeVolume(&m_soundSetting, delta, 1);
            g_TitleOptions.setSoundEffectsVolume(getLevel(m_soundSetting));
            break;
        case 7: {
            const int before = m_rumbleSetting;
            m_rumbleSetting = clampInt(before + delta, 0, 1);
            g_TitleOptions.setRumbleEnable(m_rumbleSetting != 0);
            if (m_rumbleSetting < before) playMenuSound("menus/sounds/left");
            if (m_rumbleSetting > before) {
                playMenuSound("menus/sounds/right");
                // Turning rumble on also starts a sample on the pad, if there is one. The start
                // frame is recorded either way, and getRumblePreviewStart hands it out for timing
                // the sample.
                if (bent::ControllerState* pad = getGameController())
                    pad->rumble = FrontEndOptions::rumbleStrength();
                m_rumblePreviewStart = static_cast<float>(bent::getSystemScheduler()->currentFrame);
            }
            if (m_rumbleBar != nullptr) m_rumbleBar->setIgs(m_rumbleSetting * 100);
            break;
        }
        default:
            break;
    }
}

void MenuPauseItem::fadeInText() {
    m_fadeSteps = 5;
    m_textAlpha = 0.0f;
}

// Must run before the editing starts: the saved values begin at 0, so a reset without a save would
// turn both volumes down to the lowest level and rumble off.
void MenuPauseItem::saveCurrentOptionSettings() {
    m_savedMusicSetting = m_musicSetting;
    m_savedSoundSetting = m_soundSetting;
    m_savedRumbleSetting = m_rumbleSetting;
}

// Sound and rumble are applied at once because handleOption applied their edits at once. For music
// just the setting is put back, and its volume is not touched here.
void MenuPauseItem::resetOptionsToPreviousSettings() {
    m_musicSetting = m_savedMusicSetting;
    m_soundSetting = m_savedSoundSetting;
    m_rumbleSetting = m_savedRumbleSetting;
    g_TitleOptions.setSoundEffectsVolume(getLevel(m_soundSetting));
    g_TitleOptions.setRumbleEnable(m_rumbleSetting != 0);
}

// Leaving the old phase stops its drawing at once. Input 6 keeps isIdle false until the graph has
// read it, so render cannot mistake the old page's resting state for the arrival of the new one.
void MenuPauseItem::switchPage(int page) {
    m_page = page;
    m_phase = kPhaseSwitching;
    m_inputs[6] = 1.0f;
}

void MenuPauseItem::switchToPause() {
    switchPage(PAGE_PAUSE);
    // The bars and the mission display go right away, without waiting for the sequencer to reach
    // the pause page.
    turnOffControls();
}

void MenuPauseItem::switchToOption() { switchPage(PAGE_OPTIONS); }
void MenuPauseItem::switchToMission() { switchPage(PAGE_MISSION); }
void MenuPauseItem::switchToQuitConfirm() { switchPage(PAGE_QUIT); }

void MenuPauseItem::stepAlpha() {
    if (m_textAlpha >= 0.95f)
        m_textAlpha = 1.0f;
    else
        m_textAlpha += 1.0f / static_cast<float>(m_fadeSteps);
}

// Text and locator advance together with the row. For the options page, called with 5, 7, 6, 6,
// row 6 draws text 7 at "pauseLocator7".
void MenuPauseItem::renderRows(int first, int last, int firstText, int firstLocator) {
    char locator[32];
    for (int row = first; row <= last; ++row) {
        std::snprintf(locator, sizeof locator, "pauseLocator%d", firstLocator + row - first);
        const bent::Color4f& c = row == m_highlightedRow ? kHighlighted : kPlain;
        drawText(text(firstText + row - first), locator, m_font, withAlpha(c, m_textAlpha));
    }
}

void MenuPauseItem::drawText(const char* text, const char* locator, const twig::FontResource* font,
                             bent::Color4f colour) {
    if (menuHasLocator(m_effect.getNodeGraph(), m_path, locator, &m_reportedLocator))
        renderTextAtLocator(text, locator, font, colour);
}

void MenuPauseItem::render() {
    // With the text off or the sequencer moving, nothing is drawn and a pending page switch stays
    // pending.
    if (m_textOn == 0 || !isIdle()) return;
    switch (m_phase) {
        // This call just adopts the page; its text and prompts appear from the next render on.
        case kPhaseSwitching:
            m_phase = m_page;
            if (m_page == PAGE_OPTIONS) fadeInOptions();
            if (m_page == PAGE_MISSION) m_inputs[7] = 1.0f;
            if (m_page == PAGE_PAUSE) fadeInText();
            return;
        case PAGE_PAUSE:
            stepAlpha();
            drawText(text(0), "label", m_font, withAlpha(kPlain, m_textAlpha));
            // Over a pausable menu only resume is offered.
            renderRows(0, m_overPausableMenu != 0 ? 0 : 4, 1, 1);
            renderButtonPrompts(1);
            return;
        case PAGE_OPTIONS:
            stepAlpha();
            drawText(text(0), "label", m_font, withAlpha(kPlain, m_textAlpha));
            renderRows(5, 7, 6, 6);
            renderButtonPrompts(12);
            return;
        case PAGE_MISSION:
            renderButtonPrompts(2);
            return;
        // The question has no fade: its text is drawn at full alpha, whatever m_textAlpha holds.
        case PAGE_QUIT: {
            for (int i = 0; i < 4; ++i) {
                char locator[32];
                std::snprintf(locator, sizeof locator, "locatorAreYouSure%d", i + 1);
                drawText(text(9 + i), locator, m_font, kPlain);
            }
            drawText(text(13), "locatorYes", m_font,
                     m_highlightedRow == 12 ? kHighlighted : kPlain);
            drawText(text(14), "locatorNo", m_font, m_highlightedRow == 13 ? kHighlighted : kPlain);
            renderButtonPrompts(1);
            return;
        }
        default:
            return;
    }
}

void MenuPauseItem::renderButtonPrompts(int mask) {
    if (m_font == nullptr) return;
    for (const ButtonPrompt& prompt : s_buttonPrompts) {
        if ((prompt.mask & mask) == 0) continue;
        if (!menuHasLocator(m_effect.getNodeGraph(), m_path, prompt.locator, &m_reportedLocator))
            continue;
        char path[64];
        char gcPath[64];
        std::snprintf(gcPath, sizeof gcPath, "helptext.generic.gc_%s", prompt.key);
        std::snprintf(path, sizeof path, "helptext.generic.%s", prompt.key);
        const char* label = menuEntryText(gcPath);
        if (label == nullptr) label = menuEntryText(path);
        if (label == nullptr) label = "XXXX";
        bent::Vec2f p = getLocatorScreenPos(prompt.locator);
        // Half the picture height, which centres the quad vertically on the locator.
        p.y -= 32.0f;
        // Centres the text offset and the label together: a label 60 wide moves the left edge by
        // 30 + 25.5 = 55.5, and the label then ends 55.5 right of the locator.
        p.x -= mud::ui::stringExtent(m_font, label) * 0.5f + kPageButtonTextOffsetX * 0.5f;
        if (twig::SurfaceResource* picture =
                mud::findResource<twig::SurfaceResource>(prompt.picture)) {
            rancid::drawing::setupShader(kWhite, picture, 0.0f, 0xC0000);
            rancid::drawing::drawQuad(p.x, p.y, kPromptWidth, kPromptHeight);
        }
        mud::ui::setupFontShader(m_font, kPromptText);
        mud::ui::drawText(m_font,
                          bent::Vec2f(p.x + kPageButtonTextOffsetX, p.y + kPageButtonTextOffsetY),
                          label, 1.0f);
        rancid::drawing::flush();
    }
}

}  // namespace game
