#pragma once

#include <vector>

#include "elem/bent/data/FString.h"
#include "elem/bent/math/Mat4f.h"
#include "main/menu/MenuItemHUD.h"

namespace game {

class MenuOptionBarItem;

// The one effect item of the pause menu: its graph animates the pages; the
// item draws the texts of the page shown at the graph's locators, draws the
// button prompts, owns the options page's bars and keeps the option
// settings being edited.
//
// Inputs besides the menu item's: 6 = 1 announces a page switch, 7 = 1
// shows the mission display. Inputs 3 and 6 are cleared once the graph has
// read them, so each acts for one read.
//
// Settled here:
// - isIdle answers true (idle) when there is no running graph or the graph
//   lacks "pause_menu_sequencer", so the menu can always close; with the
//   sequencer, a page switch the graph has not read yet (input 6 still 1)
//   is busy, so no step is taken on the sequencer's state before it;
// - the prompts are measured in the item's own font (the default UI font
//   when "fournier_mt_regular24b" is not loaded), and without any font no
//   text is drawn;
// - prompt labels take a "gc_" entry over the plain one, as every menu text
//   does;
// - a prompt's picture that is not loaded is left out (its label still
//   shows); a text or prompt whose locator the graph lacks is left out, the
//   first such locator named in a debug message;
// - the sound-effects volume is read against the music levels ("settings"
//   musicLow, musicMed, musicHi), as the options page edits both with them.
class MenuPauseItem : public MenuItemHUD {
public:
    enum Page { PAGE_PAUSE = 0, PAGE_OPTIONS = 1, PAGE_MISSION = 2, PAGE_QUIT = 4 };
    // The phase while a page switch waits for the sequencer.
    static constexpr int kPhaseSwitching = 3;
    static constexpr int kLevels = 4;
    static constexpr int kTexts = 15;
    static constexpr unsigned kTextSize = 32;
    static constexpr const char* kPath = "menus/pause/fx_pause_menu";
    static constexpr const char* kFont = "interface/hud/fonts/fournier_mt_regular24b";
    static constexpr const char* kSequencer = "pause_menu_sequencer";
    // The sequencer's segments 1 to 3 are its resting ones.
    static constexpr float kIdleSegment = 3.0f;
    static constexpr float kHidden = 400.0f;

    MenuPauseItem(const char* path, twig::CellID cell, bool overPausableMenu);
    ~MenuPauseItem() override;

    void getEffectIOArrayInput(mud::EffectIOArray* io) const override;
    void render() override;

    void InitOptionBar();
    void turnOffControls();
    bool isIdle() const;
    // The world transform of "sbarLocator<row>", identity without it.
    bent::Mat4f GetScrollBarMarkerPos(int row) const;
    void fadeInOptions();
    void handleOption(int delta);
    void renderButtonPrompts(int mask);

    float getMusicVolume() const { return m_levels[m_musicSetting]; }
    void turnOffText() { m_textOn = 0; }
    void turnOnText() { m_textOn = 1; }
    void fadeInText();
    void saveCurrentOptionSettings();
    void resetOptionsToPreviousSettings();
    void switchToPause();
    void switchToOption();
    void switchToMission();
    void switchToQuitConfirm();

    void setHighlightedRow(int row) { m_highlightedRow = row; }
    int getHighlightedRow() const { return m_highlightedRow; }
    int getPhase() const { return m_phase; }
    int getPage() const { return m_page; }
    int getMusicSetting() const { return m_musicSetting; }
    int getSoundSetting() const { return m_soundSetting; }
    int getRumbleSetting() const { return m_rumbleSetting; }
    float getRumblePreviewStart() const { return m_rumblePreviewStart; }
    float getTextAlpha() const { return m_textAlpha; }
    bool isTextOn() const { return m_textOn != 0; }
    float getLevel(int setting) const;
    const twig::FontResource* getFont() const { return m_font; }
    // Bars by index: music, sound, rumble, music off-bar, sound off-bar.
    MenuOptionBarItem* getBar(int i) const;

    // The texts of the pause menu, filled by MenuPause::loadStrings.
    static std::vector<bent::FString<kTextSize>> sm_text;
    // Text i, empty before the texts are loaded.
    static const char* text(int i);

    struct ButtonPrompt {
        int mask;
        const char* key;
        const char* locator;
        const char* picture;
    };
    static const ButtonPrompt s_buttonPrompts[4];

private:
    // The text at the locator, left out (reported once) when the graph
    // lacks it.
    void drawText(const char* text, const char* locator, const twig::FontResource* font,
                  bent::Color4f colour);
    void switchPage(int page);
    void stepAlpha();
    void renderRows(int first, int last, int firstText, int firstLocator);
    void placeBar(MenuOptionBarItem* bar, MenuOptionBarItem* off, int setting, int row);
    MenuOptionBarItem* makeBar(const char* path, int row, int level);
    void changeVolume(int* setting, int delta, int row);

    int m_highlightedRow = 0;
    const twig::FontResource* m_font = nullptr;
    int m_phase = kPhaseSwitching;
    int m_page = PAGE_PAUSE;
    MenuOptionBarItem* m_musicBar = nullptr;
    MenuOptionBarItem* m_soundBar = nullptr;
    MenuOptionBarItem* m_rumbleBar = nullptr;
    MenuOptionBarItem* m_musicOffBar = nullptr;
    MenuOptionBarItem* m_soundOffBar = nullptr;
    int m_musicSetting = 0;
    int m_soundSetting = 0;
    int m_rumbleSetting = 0;
    int m_savedMusicSetting = 0;
    int m_savedSoundSetting = 0;
    int m_savedRumbleSetting = 0;
    float m_textAlpha = 0.0f;
    int m_fadeSteps = 5;
    int m_textOn = 1;
    float m_rumblePreviewStart = 0.0f;
    int m_overPausableMenu = 0;
    float m_levels[kLevels] = {-100.0f, -10.0f, -5.0f, 0.0f};
    bool m_reportedLocator = false;
};

}  // namespace game
