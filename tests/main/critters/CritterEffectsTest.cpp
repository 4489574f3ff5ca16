/*
 * Runs effects attached to critters, and the drop shadow, against a small resource file written on
 * the spot. The fixture registers the node types, writes and loads fx.res with the same one-node
 * graph under two names, and makes one species. The tests then move the scheduler a frame at a
 * time and read back each effect's origin, cells or inputs. The effects do their work in their
 * scheduled update, so a change to the critter or the graph needs a frame() before its result can
 * be checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "CritterWorld.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/nodes/NodeTypeRegistry.h"
#include "elem/mud/render/Shadow.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/resource/TDResourceManager.h"
#include "main/content/CritterGeneratorNode.h"
#include "main/content/GameNodeTypes.h"
#include "main/critters/AttachedEffect.h"
#include "main/critters/DropShadow.h"
#include "reswrite/NodeWriter.h"
#include "support/DiscFolder.h"
#include "support/ResourceManagerScope.h"

namespace {

using bent::Vec3f;

// A one-transform effect under a name.
reswrite::NodeGraphDesc blob() {
    reswrite::NodeGraphDesc d;
    reswrite::NodeDesc root;
    root.type = "transform";
    root.name = "root";
    root.values = {1, 0, 0, 0, 0, 0, 0, 1, 1, 1};
    root.typeData = reswrite::transformData(-1);
    d.nodes.push_back(root);
    return d;
}

class CritterEffectsTest : public CritterWorld {
protected:
    CritterEffectsTest() {
        // In the game's order, so later tests find the game's node types.
        mud::initNodesModule();
        game::initPigNodesModule();
        game::initTandrelNodes();
        reswrite::ResourceFileWriter w;
        // The drop shadow finds its effect by name, so the graph is stored under that name too;
        // otherwise drop.effect would be empty.
        for (const char* name : {"fx/spark", DropShadow::kEffectName})
            w.addResource(name, reswrite::tag("node"), reswrite::makeNodeGraph(blob()));
        disc.write("fx.res", w.build());
        tandrel::loadResFile("fx.res", 1, 0);
        scheduler.secondsPerTick = 1.0f / 30.0f;
        kid = species("species = { kid = { baseCollisionRadius = 0.5 } }", "kid");
    }
    // Finished graphs are deleted while the resources they were made from are still loaded.
    ~CritterEffectsTest() override {
        sim.deleteDoneEffectGraphs();
        resources.stop();
    }
    // The target is counted from the scheduler's own nextFrame, so repeated calls go on from
    // wherever it stands.
    void frame() { scheduler.runTo(scheduler.nextFrame + 1, 1.0f); }
    static Vec3f originOf(const mud::EffectDriver& d) {
        bent::Mat4f m;
        d.getEffectOrigin(&m);
        return m.getTranslation();
    }

    // Declared before resources, so it is destroyed after them.
    DiscFolder disc;
    ResourceManagerScope resources;
    game::Species* kid = nullptr;
};

TEST_F(CritterEffectsTest, AnAttachedEffectFollowsItsCritterAndOutlivesIt) {
    game::Critter* c = make(kid, Vec3f(1, 2, 3));
    ASSERT_NE(mud::findResource<twig::NodeGraphResource>("fx/spark"), nullptr);
    // The last argument, false, turns off self-deletion, so the test owns the effect and can look
    // at it after the critter is gone.
    auto* kept = new game::AttachedEffect("fx/spark", mud::EFFECT_STOP_ON_RELEASE, c,
                                          "a_node_name_far_too_long", &scheduler, false);
    EXPECT_STREQ(kept->nodeName, "a_node_name_far_too") << "cut to 19 characters";
    ASSERT_TRUE(kept->running());
    bent::Mat4f world;
    c->getWorldMatrix(&world);
    EXPECT_EQ(originOf(*kept), world.getTranslation());
    frame();
    EXPECT_TRUE(kept->isScheduled());

    delete c;
    EXPECT_EQ(originOf(*kept), Vec3f(0, 0, 0)) << "identity once the critter is gone";
    twig::CellSet cells;
    // The set starts with a cell in it, so an empty result shows that getEffectCells clears the
    // set and does not merely add nothing.
    cells.add(twig::CellID{3});
    kept->getEffectCells(&cells);
    EXPECT_TRUE(cells.empty());
    frame();
    EXPECT_FALSE(kept->isScheduled()) << "stops running, but is not deleted";
    delete kept;
}

TEST_F(CritterEffectsTest, AnAutoDeletingEffectGoesWhenItsEffectEnds) {
    game::Critter* c = make(kid, Vec3f(0, 0, 1));
    auto* fx = new game::AttachedEffect("fx/spark", mud::EFFECT_STOP_ON_RELEASE, c, "root",
                                        &scheduler, true);
    // A weak pointer shows when the graph is deleted without keeping it alive.
    bent::WeakPtr<mud::EffectGraph> graph(fx->effect.getNodeGraph());
    ASSERT_TRUE(graph);
    frame();
    // The order matters: stop ends the graph, the sim then deletes it, and the next update finds
    // its effect gone. After that frame fx must not be used.
    graph->stop(true);
    sim.deleteDoneEffectGraphs();
    EXPECT_FALSE(graph);
    frame();  // deletes itself in its update (the sanitizer build checks it)
    frame();
    // An effect that never started deletes itself at its first update.
    new game::AttachedEffect("fx/none", 0, c, "root", &scheduler, true);
    frame();
    delete c;
}

TEST_F(CritterEffectsTest, TheDropShadowTellsItsEffectTheHeightAboveTheGround) {
    level({quad(Vec3f(-20, -20, 0), Vec3f(20, -20, 0), Vec3f(20, 20, 0), Vec3f(-20, 20, 0))});
    DropShadow drop;
    ASSERT_FALSE(drop.effect.empty());
    EXPECT_EQ(drop.getBucket(), 8u);
    game::Critter* c = make(kid, Vec3f(0, 0, 5));
    mud::Shadow projected;
    // A shadow on the stack stands in for the critter's own so that its silhouetteAlpha can be
    // read. The real one is put back before the critter is deleted.
    mud::Shadow* own = c->ownShadow;
    c->ownShadow = &projected;
    // A critter's position is its centre, so b + above puts its feet that far over the ground at z
    // = 0.
    const float b = c->bodyZRadius();
    drop.setTarget(c);
    struct Case {
        float above;  // feet above the ground
        float input;
    } cases[] = {{0.0f, 0.0f}, {1.0f, 0.5f}, {2.0f, 1.0f}, {7.0f, 1.0f}, {b + 25.0f, 0.0f}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.above);
        c->warp(Vec3f(2, 3, b + k.above), c->orientation, c->getThingCell());
        frame();
        mud::EffectIOArray in;
        drop.getEffectIOArrayInput(&in);
        EXPECT_NEAR(in[0], k.input, 1e-4f);
        EXPECT_NEAR(projected.silhouetteAlpha, 1.0f - k.input, 1e-4f);
        // Of the cases only b + 25 lies past this limit; there the height becomes -1 and the
        // origin is no longer the ground point.
        if (k.above < b + 20.0f) {
            EXPECT_NEAR(drop.height, k.above, 1e-4f);
            EXPECT_NEAR(originOf(drop).z, 0.0f, 1e-4f);
            EXPECT_NEAR(originOf(drop).x, 2.0f, 1e-4f);
        } else {
            EXPECT_EQ(drop.height, -1.0f) << "no ground within reach";
            EXPECT_EQ(originOf(drop), Vec3f(0, 0, 0));
        }
    }
    // Left in mid-jump: the old target gets its own shadow back.
    c->warp(Vec3f(0, 0, b + 1.5f), c->orientation, c->getThingCell());
    frame();
    mud::EffectIOArray in;
    drop.getEffectIOArrayInput(&in);
    EXPECT_LT(projected.silhouetteAlpha, 1.0f);
    // The old target's shadow is restored within this call, before another frame runs; the height
    // and the input are read after one.
    drop.setTarget(nullptr);
    EXPECT_EQ(projected.silhouetteAlpha, 1.0f);
    frame();
    EXPECT_EQ(drop.height, -1.0f);
    drop.getEffectIOArrayInput(&in);
    EXPECT_EQ(in[0], 0.0f);
    c->ownShadow = own;
    delete c;
}

}  // namespace
