#pragma once

#include <string>

#include "elem/mud/nodes/SharedValue.h"
#include "main/bosses/BossMeterHooks.h"

// What a fight told the boss meter, through hooks a test installs in
// place of the display's (and takes out again with clear()).
struct MeterLog {
    bool shown = false;
    float health = -1.0f;
    float maximum = -1.0f;
    std::string path;
    int shows = 0;

    static MeterLog& get() {
        static MeterLog log;
        return log;
    }
    static void install() {
        get() = MeterLog();
        game::BossMeterHooks h;
        h.setPath = [](const char* p) { get().path = p; };
        h.show = [](bool show, float health, float maximum) {
            MeterLog& m = get();
            m.shown = show;
            if (show) ++m.shows;
            m.health = health;
            m.maximum = maximum;
        };
        h.update = [](float health, bool) {
            if (get().shown) get().health = health;
        };
        game::setBossMeterHooks(h);
    }
    static void clear() { game::setBossMeterHooks(game::BossMeterHooks()); }
};

// A game-state value, -1 when there is none of that name.
inline float stateValue(const char* name) {
    mud::SharedValue* v = mud::SharedValue::find(name);
    return v != nullptr ? v->value : -1.0f;
}
