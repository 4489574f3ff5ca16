#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CritterWorld.h"
#include "elem/rancid/skinning/SkinJobKernel.h"
#include "gltf/BodyImporter.h"
#include "gltf/FigureGenerator.h"
#include "mud/body/BodyTestSupport.h"
#include "reswrite/ResourceWriter.h"

// A world for the tests that draw the eldest child: her figure as the
// figure generator makes it, loaded as the species "quessa".
class EldestFigureWorld : public CritterWorld {
protected:
    // The figure with the given clips, each put in its animation slot (none
    // for a negative slot).
    game::Species* eldest(const std::vector<std::pair<std::string, int>>& clips) {
        bodytest::initScratch();
        gltf::FigureStyle style;
        style.cloth = {0.55f, 0.25f, 0.7f};
        for (const auto& c : clips) style.clips.push_back(c.first);
        reswrite::ResourceFileWriter w;
        std::string error;
        EXPECT_TRUE(gltf::importBody(w, "quessa", gltf::makeFigure(style), &error)) << error;
        data.reset(new bodytest::LoadedData(w));
        game::Species* s = species(
            "species = { quessa = { baseCollisionRadius = 0.3, collisionAspectRatio = 3.1667,"
            " anchorZ = -0.95, farClip = 30 } }",
            "quessa");
        const int body = data->indexOf("body");
        s->bodyResource = data->at<twig::BodyResource>(body);
        for (size_t k = 0; k < clips.size(); ++k)
            if (clips[k].second >= 0)
                s->anims[clips[k].second] = data->at<twig::BodyAnimResource>(body + 1 + int(k));
        rancid::installSkinKernel();
        return s;
    }

    std::unique_ptr<bodytest::LoadedData> data;
};
