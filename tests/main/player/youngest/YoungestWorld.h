/*
 * Builds the world that tests of the youngest child run in: one critter on a player dispatch,
 * moved on by hand. A test lays a level with floor() or quads of its own, makes the child, spawns
 * a frame on the dispatcher, and then mixes press() with tick(), which updates the dispatch. A
 * path network is optional and lives until the next one or the end of the test. Buttons, targets
 * and shared values are global, so the constructor and destructor set and clear them around each
 * test.
 */
#pragma once

#include <cmath>

#include <memory>
#include <string>
#include <vector>
#include "../../critters/CritterWorld.h"

#include "elem/bent/memory/Allocator.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/nodes/NodeResourceCheck.h"
#include "elem/mud/nodes/NodeTypeRegistry.h"
#include "elem/mud/nodes/SharedValue.h"
#include "main/content/CritterGeneratorNode.h"
#include "main/critters/GameController.h"
#include "main/inventions/Targeter.h"
#include "main/levels/LevelSwitch.h"
#include "main/nav/PimmetNavigationSystem.h"
#include "main/player/PlayerDispatch.h"
#include "main/player/SquadController.h"
#include "main/shell/Globals.h"
#include "reswrite/NodeWriter.h"

namespace youngest {

using bent::Vec3f;

constexpr float kPi = 3.14159265f;

// The youngest child on a wide floor at z = 0 (or the level a test builds),
// on a player dispatch with its own pad, the squad steering her.
class YoungestWorld : public CritterWorld {
protected:
    // The replay's floor tests start and end her at z = 0.5, which is the product of the two
    // collision numbers here, 0.25 * 2.
    static constexpr const char* kSpecies =
        "species = { pimmet = { baseCollisionRadius = 0.25, collisionAspectRatio = 2,"
        " walkSpeed = 2, runSpeed = 6 } }";

    YoungestWorld() {
        scheduler.secondsPerTick = 1.0f / 29.97f;
        scheduler.ticksPerSecond = 29.97f;
        // The numbers must differ: press() uses them as indices into the controller's arrays, and
        // two equal ones would share an entry.
        game::BUTTON_ACTION = 1;
        game::BUTTON_JUMP = 2;
        game::BUTTON_BITE = 3;
        game::BUTTON_ATTACK = 4;
        game::BUTTON_CHEAT_FLY = 5;
        game::globals.maxHealth = 100.0f;
        // Health is global too, so every test starts from full: a hit of 10 then reads as 90.
        game::globals.setGroupHealth(100.0f);
        squad.activeIndex = 0;
        game::Targeter::getGlobalTargeter()->actionTarget = nullptr;
        game::Targeter::getGlobalTargeter()->attackTarget = nullptr;
    }
    ~YoungestWorld() override {
        game::Targeter::getGlobalTargeter()->actionTarget = nullptr;
        game::Targeter::getGlobalTargeter()->attackTarget = nullptr;
        game::BUTTON_ACTION = game::BUTTON_JUMP = game::BUTTON_BITE = game::BUTTON_ATTACK =
            game::BUTTON_CHEAT_FLY = 0;
        dropPaths();
        mud::SharedValue::resetTable();
        game::discardActiveLevel();
    }
    void floor() {
        level({quad(Vec3f(-50, -50, 0), Vec3f(50, -50, 0), Vec3f(50, 50, 0), Vec3f(-50, 50, 0))});
    }
    // The child at a point, of the species table given (kSpecies by default).
    game::Critter* child(const Vec3f& at, const char* table = kSpecies) {
        game::Species* s = species(table, "pimmet");
        kid = make(s, at);
        // The dispatch and kid must name the same critter. A later call overwrites both pointers
        // and does not touch the earlier child.
        d.critter = kid;
        return kid;
    }
    // Her path network: one enabled path through each point list.
    void pimmetPaths(const std::vector<std::vector<Vec3f>>& lines) {
        // An earlier network has to end first, because its graph was built over the bytes that are
        // replaced below.
        dropPaths();
        mud::initNodesModule();
        game::initPigNodesModule();
        reswrite::NodeGraphDesc desc;
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string n = "p" + std::to_string(i);
            desc.nodes.push_back(reswrite::generatorNode(n, "path:pimmet_" + n, lines[i]));
        }
        pathBytes = reswrite::makeNodeGraph(desc).bytes;
        mud::NodeResourceCheck::noteLoaded(pathBytes.data(), pathBytes.size());
        pathGraph.reset(new mud::NodeGraph(&scheduler, 4));
        // A failed assertion leaves only this function: the map stays unbuilt and the calling test
        // goes on.
        ASSERT_TRUE(pathGraph->init(twig::NodeGraphResource::at(pathBytes.data()), nullptr,
                                    twig::CellSet(), nullptr, &allocator));
        createPimmetNavSystem()->buildMap();
    }
    void dropPaths() {
        // The graph goes before the bytes it was built over, and the unload is noted while data()
        // still gives the address noted at loading.
        pathGraph.reset();
        if (!pathBytes.empty()) mud::NodeResourceCheck::noteUnloaded(pathBytes.data());
        pathBytes.clear();
        createPimmetNavSystem()->reset();
    }
    static void setState(const char* name, float v) {
        mud::SharedValue::findOrCreate(name)->value = v;
    }
    void press(int button, float value) {
        d.controller.buttons[button] = value;
        // Letting go also clears the acknowledged mark; while the value stays above zero the mark
        // is left as it is.
        if (!(value > 0.0f)) d.controller.acknowledged[button] = 0;
    }
    // No thread left on the dispatch.
    bool idle() const { return d.dispatcher.next == &d.dispatcher; }
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) d.update();
    }

    // Members are destroyed in reverse order, so the graph ends before its bytes and the
    // allocator.
    bent::MallocAllocator allocator;
    std::vector<uint8_t> pathBytes;
    std::unique_ptr<mud::NodeGraph> pathGraph;
    game::SquadController squad;
    game::PlayerDispatch d;
    game::Critter* kid = nullptr;
};

}  // namespace youngest
