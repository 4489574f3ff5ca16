#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "elem/mud/body/Body.h"
#include "gltf/BodyImporter.h"
#include "gltf/FigureGenerator.h"
#include "main/inventions/Targeter.h"
#include "main/player/NewPlayerControl.h"
#include "main/player/states/PlayerCourse.h"
#include "mud/body/BodyTestSupport.h"

namespace playertest {

// A plain thing's position is the middle of its box.
inline void place(mud::Thing& t, const bent::Vec3f& p) {
    t.box.min = p;
    t.box.max = p;
}

// A child whose figure has its spine bone under the name the look-at
// turns; the targeter's attack target is let go afterwards.
class SpineFigureCourse : public PlayerCourse {
protected:
    void SetUp() override {
        bodytest::initScratch();
        gltf::GltfScene figure = gltf::makeFigure();
        figure.nodes[1].name = "spine0";
        reswrite::ResourceFileWriter w;
        std::string error;
        ASSERT_TRUE(gltf::importBody(w, "figure", figure, &error)) << error;
        data.reset(new bodytest::LoadedData(w));
        course();
        makeChild(new game::NewPlayerControl(), bent::Vec3f(0, 0, 1));
        delete critter;
        game::Species* s = game::Species::byName("kid");
        s->bodyResource = data->at<twig::BodyResource>(3);
        game::CritterInit init;
        init.species = s;
        init.position = bent::Vec3f(0, 0, 1);
        control = new game::NewPlayerControl();
        init.control = control;
        critter = new game::Critter(init);
        ASSERT_NE(critter->body, nullptr);
        ASSERT_NE(critter->body->getBone("spine0"), nullptr);
        tick();
    }
    void TearDown() override {
        game::Targeter::getGlobalTargeter()->attackTarget.reset();
        delete critter;
        critter = nullptr;
    }
    std::unique_ptr<bodytest::LoadedData> data;
};

}  // namespace playertest
