#include "main/ui/TextManager.h"

#include <algorithm>

#include "elem/mud/world/Sim.h"

namespace game {

namespace {

void enableText(TextManager* m, const char* name, int how) { m->enable(name, how); }
void disableText(TextManager* m, const char* name) { m->disable(name); }
void deleteManager(TextManager* m) { delete m; }

}  // namespace

TextManager* TextManager::make() { return new TextManager(); }

TextManager* TextManager::makeHelpTextManager(mud::Sim* sim) {
    TextManager* m = make();
    if (sim->helpTextManager != nullptr && sim->helpTextManagerDeleter != nullptr)
        sim->helpTextManagerDeleter(sim->helpTextManager);
    sim->helpTextManager = m;
    sim->helpTextManagerDeleter = deleteManager;
    sim->helpTextEnable = enableText;
    sim->helpTextDisable = disableText;
    return m;
}

void TextManager::enable(const char* name, int how) {
    if (name == nullptr) return;
    for (Shown& s : shown) {
        if (s.name == name) {
            s.how = how;
            return;
        }
    }
    shown.push_back({name, how});
}

void TextManager::disable(const char* name) {
    if (name == nullptr) return;
    shown.erase(std::remove_if(shown.begin(), shown.end(),
                               [name](const Shown& s) { return s.name == name; }),
                shown.end());
}

bool TextManager::isEnabled(const char* name) const {
    for (const Shown& s : shown)
        if (s.name == name) return true;
    return false;
}

}  // namespace game
