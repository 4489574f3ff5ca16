#pragma once

namespace game {

// The game's language and the language-dependent names the rest of the game
// uses. One instance; the index stays 0 (English) unless something sets it
// from the console's setting.
class Localization {
public:
    static Localization& getLocalization();

    int getLanguageIndex() const { return m_languageIndex; }
    const char* getLanguageString() const;
    const char* getLuaLanguageString() const;
    const char* getLocalizedLuaResourceFile() const;
    const char* getMoviePath() const;
    const char* getSaveGameComment1() const;
    // Sets the index from the console's language setting and returns that
    // setting.
    int getLanguageFromHardware();

    static Localization sm_localization;

private:
    int m_languageIndex = 0;
};

}  // namespace game
