#pragma once

#include "elem/bent/data/FString.h"
#include "main/menu/MenuItem.h"

namespace twig {
class FontResource;
}

namespace game {

// The piano game's background: one effect graph that reacts to misses,
// hits and passed song levels through its inputs (the menu writes them;
// see MenuDDRGame). Inputs 3, 7 and 8 act once: they go back to 0 after
// each pass to the graph. Its look is the graph's alone, so render draws
// nothing; the text and comment are kept for the graph's locators.
class DDRBGItem : public MenuItem {
public:
    static constexpr unsigned kTextSize = 60;
    static constexpr const char* kPath = "menus/pianogame/fx_piano_game";
    static constexpr const char* kFont = "interface/hud/fonts/centuryschoolbook20b";

    DDRBGItem(twig::CellID cell, bool selectable, bool unused);

    void getEffectIOArrayInput(mud::EffectIOArray* io) const override;
    void render() {}
    // Null empties them.
    void setText(const char* text) { m_text = text != nullptr ? text : ""; }
    void setComment(const char* text) { m_comment = text != nullptr ? text : ""; }
    const char* getText() const { return m_text.c_str(); }
    const char* getComment() const { return m_comment.c_str(); }
    const twig::FontResource* getFont() const { return m_font; }

private:
    const twig::FontResource* m_font;
    bent::FString<kTextSize> m_text;
    bent::FString<kTextSize> m_comment;
};

}  // namespace game
