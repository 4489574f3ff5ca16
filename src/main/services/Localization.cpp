/*
 * Maps the console's language setting to an index from 0 to 4 and answers the language-dependent
 * names from the table row of that index. Until getLanguageFromHardware runs, the index is 0 and
 * the names are the English ones.
 */
#include "main/services/Localization.h"

#include "platform/os/OSSram.h"

namespace game {

namespace {

struct Language {
    const char* word;
    const char* luaFile;
    const char* moviePath;
    const char* saveComment;
};

// The row order is the index that getLanguageFromHardware sets. The disc messages and the loading
// text count languages the same way, so a row moved here must be moved there too.
const Language kLanguages[] = {
    {"english", "lua_english.res", "loc/movies/english", "Save Game"},
    {"french", "lua_french.res", "loc/movies/french", "Save Game"},
    {"spanish", "lua_spanish.res", "loc/movies/spanish", "Save Game"},
    {"italian", "lua_italian.res", "loc/movies/italian", "Save Game"},
    {"german", "lua_german.res", "loc/movies/german", "Gespeichertes Spiel"},
};

// An index outside 0 to 4 reads the English row instead of running off the table.
const Language& language(int index) { return kLanguages[index >= 0 && index < 5 ? index : 0]; }

}  // namespace

Localization Localization::sm_localization;

Localization& Localization::getLocalization() { return sm_localization; }

const char* Localization::getLanguageString() const { return language(m_languageIndex).word; }
const char* Localization::getLuaLanguageString() const { return language(m_languageIndex).word; }
const char* Localization::getLocalizedLuaResourceFile() const {
    return language(m_languageIndex).luaFile;
}
const char* Localization::getMoviePath() const { return language(m_languageIndex).moviePath; }
const char* Localization::getSaveGameComment1() const {
    return language(m_languageIndex).saveComment;
}

int Localization::getLanguageFromHardware() {
    int hw = OSGetLanguage();
    switch (hw) {
        case OS_LANG_ENGLISH:
            m_languageIndex = 0;
            break;
        case OS_LANG_GERMAN:
            m_languageIndex = 4;
            break;
        case OS_LANG_FRENCH:
            m_languageIndex = 1;
            break;
        case OS_LANG_SPANISH:
            m_languageIndex = 2;
            break;
        case OS_LANG_ITALIAN:
            m_languageIndex = 3;
            break;
        // A setting without a row of its own, such as Dutch, falls back to English.
        default:
            m_languageIndex = 0;
            break;
    }
    return hw;
}

}  // namespace game
