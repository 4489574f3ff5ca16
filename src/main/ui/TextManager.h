#pragma once

#include <map>
#include <string>

#include "elem/bent/core/Scheduler.h"

namespace mud {
class Sim;
}

namespace game {

class TextWidget;

// Shows named messages (entries of the script table helptext), one at a
// time, each as a TextWidget it owns; runs it on its scheduler (bucket 3)
// and draws it. The engine reaches the simulation's manager through the
// Sim's help-text hooks, which know only entry names.
//
// Two live in the simulation: the main one (get) and the one of the
// controller-pulled message (getControllerPulled). make and
// makeControllerPulled replace the pointer held there and leave the old
// manager alive: its maker keeps it (the pause menu puts it back).
class TextManager : public bent::Task {
public:
    static constexpr int kBucket = 3;

    explicit TextManager(bent::Scheduler* scheduler);
    ~TextManager() override;

    static TextManager* make(bent::Scheduler* scheduler);
    static TextManager* get();
    static TextManager* makeControllerPulled(bent::Scheduler* scheduler);
    static TextManager* getControllerPulled();
    // Start-up: the main manager on the system scheduler, with the
    // simulation's hooks; the simulation owns it from then on. The game
    // loop makes and deletes the controller-pulled one.
    static TextManager* makeHelpTextManager(mud::Sim* sim);
    // Draws the controller-pulled manager while it shows a message, else the
    // main one.
    static void renderActive();

    // Shows the entry, replacing any message shown (a missing entry thus
    // clears the screen); button -1 takes the entry's own. Asked from inside
    // the manager's own frame, it takes effect at the frame's end.
    void enable(const char* name, int button);
    // Starts the named message's fade-out; the widget refuses while its
    // entry demands a click-through. A name not shown changes nothing.
    void disable(const char* name);
    // Deletes every message at once, without fade.
    void disableAll();
    bool isEnabled() const;
    bool isEnabled(const char* name) const;
    bool wantGamePaused() const;
    bool wantControllerPaused() const;
    void render();
    void updateTask() override;

    // The widget shown under the name, or null.
    TextWidget* find(const char* name) const;

private:
    void deleteAll();

    std::map<std::string, TextWidget*> m_active;
    bool m_updating = false;
    bool m_clearAfterUpdate = false;
    bool m_enableAfterUpdate = false;
    std::string m_deferredName;
    int m_deferredButton = -1;
};

}  // namespace game
