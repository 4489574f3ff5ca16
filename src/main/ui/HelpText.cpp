/*
 * Resolves a help entry's name to its script table, and passes pause questions and the clearing of
 * messages to the text manager. findHelpText reads "text" from wherever the search left the table,
 * so the search must succeed first. Without a manager the answers are false and clearing does
 * nothing.
 */
#include "main/ui/HelpText.h"

#include <cstdio>

#include "elem/mud/script/ConfigTable.h"
#include "elem/mud/world/Sim.h"
#include "main/ui/TextManager.h"

namespace game {

namespace {

constexpr int kNameBuffer = 260;

bool findIn(mud::ConfigTable& table, const char* where, const char* name) {
    return table.findTable(where) && table.findSubTable(name);
}

}  // namespace

bool findHelpTextTable(mud::ConfigTable& table, const char* name) {
    if (name == nullptr || *name == '\0') return false;
    char gc[kNameBuffer];
    const int n = std::snprintf(gc, sizeof gc, "%s_%s", "gc", name);
    // snprintf returns the full length even when it cuts the text. A name of 256 characters gives
    // 259 and fits; 257 gives 260, and the "gc_" lookups are skipped.
    const bool gcFits = n > 0 && n < static_cast<int>(sizeof gc);
    if (table.findTable("helptext.level")) {
        if (gcFits && findIn(table, "helptext.level", gc)) return true;
        if (findIn(table, "helptext.level", name)) return true;
    }
    if (gcFits && findIn(table, "helptext.generic", gc)) return true;
    return findIn(table, "helptext.generic", name);
}

const char* findHelpText(const char* name) {
    mud::ConfigTable table;
    if (!findHelpTextTable(table, name)) return nullptr;
    return table.getString("text", nullptr);
}

TextManager* getMainTextManager() { return TextManager::get(); }

bool helpTextWantsGamePaused() {
    TextManager* m = getMainTextManager();
    return m != nullptr && m->wantGamePaused();
}

bool helpTextWantsControllerPaused() {
    TextManager* m = getMainTextManager();
    return m != nullptr && m->wantControllerPaused();
}

void disableAllHelpTexts() {
    if (TextManager* m = getMainTextManager()) m->disableAll();
}

}  // namespace game
