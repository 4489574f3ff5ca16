#pragma once

#include <string>
#include <vector>

namespace mud {
class Sim;
}

namespace game {

// Shows named texts (help texts, the pulled-controller message). What it
// does so far: it keeps which texts are on, in the order they came;
// drawing them comes with the text widgets.
class TextManager {
public:
    static TextManager* make();
    // Makes the simulation's help-text manager, owned by the simulation.
    static TextManager* makeHelpTextManager(mud::Sim* sim);

    // how: the text's display mode; the help node passes -1.
    void enable(const char* name, int how);
    // Nothing when the text is not on.
    void disable(const char* name);
    bool isEnabled(const char* name) const;

    struct Shown {
        std::string name;
        int how;
    };
    std::vector<Shown> shown;
};

}  // namespace game
