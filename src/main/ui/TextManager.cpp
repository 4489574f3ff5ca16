/*
 * Owns the help-text widgets by entry name, ticks them from a scheduled task and draws them.
 * enable clears what is shown, adds one widget and wakes the task, which reschedules itself while
 * any widget is left. Requests made while updateTask walks the map are only noted, then carried
 * out at its end. The static functions find the managers through the simulation and return null
 * without one.
 */
#include "main/ui/TextManager.h"

#include "elem/mud/world/Sim.h"
#include "main/ui/text/TextWidget.h"

namespace game {

namespace {

void enableText(TextManager* m, const char* name, int how) { m->enable(name, how); }
void disableText(TextManager* m, const char* name) { m->disable(name); }
void deleteManager(TextManager* m) { delete m; }

}  // namespace

TextManager::TextManager(bent::Scheduler* s) : bent::Task(s, kBucket) {}

TextManager::~TextManager() {
    deleteAll();
    unschedule();
}

TextManager* TextManager::make(bent::Scheduler* scheduler) {
    TextManager* m = new TextManager(scheduler);
    if (mud::g_sim != nullptr) mud::g_sim->helpTextManager = m;
    return m;
}

TextManager* TextManager::get() {
    return mud::g_sim != nullptr ? mud::g_sim->helpTextManager : nullptr;
}

TextManager* TextManager::makeControllerPulled(bent::Scheduler* scheduler) {
    TextManager* m = new TextManager(scheduler);
    if (mud::g_sim != nullptr) mud::g_sim->controllerPulledTextManager = m;
    return m;
}

TextManager* TextManager::getControllerPulled() {
    return mud::g_sim != nullptr ? mud::g_sim->controllerPulledTextManager : nullptr;
}

TextManager* TextManager::makeHelpTextManager(mud::Sim* sim) {
    TextManager* m = new TextManager(bent::getSystemScheduler());
    // The old manager is deleted only through the deleter registered with it; without one it is
    // left alive.
    if (sim->helpTextManager != nullptr && sim->helpTextManagerDeleter != nullptr)
        sim->helpTextManagerDeleter(sim->helpTextManager);
    sim->helpTextManager = m;
    sim->helpTextManagerDeleter = deleteManager;
    sim->helpTextEnable = enableText;
    sim->helpTextDisable = disableText;
    return m;
}

void TextManager::renderActive() {
    TextManager* pulled = getControllerPulled();
    if (pulled != nullptr && pulled->isEnabled()) {
        pulled->render();
        return;
    }
    if (TextManager* m = get()) m->render();
}

// During updateTask the request is stored, with the name copied since the caller's string may be
// gone by the frame's end; the last of several requests wins. Otherwise the old message goes
// first, so a name that fails to load leaves nothing shown.
void TextManager::enable(const char* name, int button) {
    if (name == nullptr) return;
    if (m_updating) {
        m_enableAfterUpdate = true;
        m_deferredName = name;
        m_deferredButton = button;
        return;
    }
    if (!m_active.empty()) disableAll();
    TextWidget* w = new TextWidget();
    if (!w->enable(name, button, false)) {
        delete w;
        return;
    }
    w->fadein();
    m_active[name] = w;
    if (!isScheduled() && getScheduler() != nullptr) scheduleNextFrame();
}

// The widget stays in the map while it fades, so isEnabled still reports it; updateTask removes it
// once finished is set.
void TextManager::disable(const char* name) {
    if (TextWidget* w = find(name)) w->fadeout();
}

void TextManager::disableAll() {
    if (m_updating) {
        // The walk of updateTask holds the map; it clears it at its end.
        m_clearAfterUpdate = true;
        // Cancels a message asked for earlier in the same frame. In the other order, disableAll
        // and then enable, updateTask clears first and then shows the new message.
        m_enableAfterUpdate = false;
        return;
    }
    deleteAll();
}

void TextManager::deleteAll() {
    for (auto& e : m_active) delete e.second;
    m_active.clear();
}

bool TextManager::isEnabled() const { return !m_active.empty(); }

bool TextManager::isEnabled(const char* name) const { return find(name) != nullptr; }

TextWidget* TextManager::find(const char* name) const {
    if (name == nullptr) return nullptr;
    auto it = m_active.find(name);
    return it != m_active.end() ? it->second : nullptr;
}

bool TextManager::wantGamePaused() const {
    for (const auto& e : m_active)
        if (e.second != nullptr && e.second->wantGamePaused()) return true;
    return false;
}

bool TextManager::wantControllerPaused() const {
    for (const auto& e : m_active)
        if (e.second != nullptr && e.second->wantControllerPaused()) return true;
    return false;
}

void TextManager::render() {
    for (const auto& e : m_active)
        if (e.second != nullptr) e.second->render();
}

void TextManager::updateTask() {
    m_updating = true;
    // The finished ones first, then a tick for the others.
    for (auto& e : m_active) {
        // Finished widgets are deleted but their entries only set to null, which find, render and
        // the pause queries tolerate. The entries are erased after all updates have run, so the
        // map keeps its shape during the walk.
        if (e.second != nullptr && e.second->finished != 0) {
            delete e.second;
            e.second = nullptr;
        }
    }
    for (auto& e : m_active)
        if (e.second != nullptr) e.second->update();
    for (auto it = m_active.begin(); it != m_active.end();)
        it = it->second == nullptr ? m_active.erase(it) : std::next(it);
    // Has to drop before the deferred enable below, which would otherwise just defer itself again.
    m_updating = false;
    if (m_clearAfterUpdate) {
        m_clearAfterUpdate = false;
        deleteAll();
    }
    if (m_enableAfterUpdate) {
        m_enableAfterUpdate = false;
        std::string name;
        name.swap(m_deferredName);
        enable(name.c_str(), m_deferredButton);
    }
    // With no message left the task is not scheduled again until enable wakes it.
    if (!m_active.empty() && !isScheduled()) scheduleNextFrame();
}

}  // namespace game
