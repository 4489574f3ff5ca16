#include "elem/rancid/lighting/Light.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using rancid::Light;

// Every test leaves the lists empty.
struct Lights : ::testing::Test {
    ~Lights() override { rancid::deleteAllLights(); }
};

Light* pointLight() {
    Light* l = rancid::newLight(7, false, false);
    l->type = Light::TYPE_POINT;
    return l;
}

TEST_F(Lights, IntensityRules) {
    Light* p = pointLight();
    p->setIntensity(-50.0f);
    EXPECT_TRUE(p->flags & Light::FLAG_SUBTRACTIVE);
    EXPECT_TRUE(p->isOn());
    EXPECT_TRUE(p->flags & Light::FLAG_CHANGED);
    EXPECT_FLOAT_EQ(p->attenuation, 200.0f);
    EXPECT_NEAR(p->range, 0.2121f, 1e-4f);
    p->setColor(bent::Color3f(1.0f, 0.5f, 0.0f));
    EXPECT_EQ(p->color, bent::Color3f(-1.0f, -0.5f, 0.0f));
    // Intensity 10000 is strength 1 at distance 1, and the range is where
    // it falls to 1/9.
    p->setIntensity(10000.0f);
    EXPECT_FALSE(p->flags & Light::FLAG_SUBTRACTIVE);
    EXPECT_FLOAT_EQ(p->calculateIntensity(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(p->range, 3.0f);
    p->position = bent::Vec3f(1, 1, 1);
    EXPECT_FLOAT_EQ(p->calculateIntensity(p->position + bent::Vec3f(0, 3, 0)), 1.0f / 9.0f);

    p->setIntensity(0.0005f);
    EXPECT_FALSE(p->isOn());
    EXPECT_EQ(p->range, 0.0f);

    Light* d = rancid::newLight(8, false, false);
    d->type = Light::TYPE_DIRECTIONAL;
    d->setIntensity(2.0f);
    EXPECT_EQ(d->intensity, 2.0f);
    EXPECT_EQ(d->range, Light::kNoRange);
    EXPECT_TRUE(d->isOn());
    d->setColor(bent::Color3f(0, 0, 0));
    EXPECT_FALSE(d->isOn());
    d->setColor(bent::Color3f(1, 1, 1));  // colour alone does not turn it on
    EXPECT_FALSE(d->isOn());
    d->setActive(true);
    EXPECT_TRUE(d->isOn());
}

TEST_F(Lights, SettersApplyOnlyToTheirTypes) {
    Light* d = rancid::newLight(1, false, false);
    d->type = Light::TYPE_DIRECTIONAL;
    d->setPos(bent::Vec3f(5, 5, 5));
    EXPECT_EQ(d->position, bent::Vec3f(0, 0, 0));
    EXPECT_EQ(d->flags & Light::FLAG_CHANGED, 0);
    // The direction points at the light: a quarter turn about x takes +z to -y.
    float h = std::sqrt(0.5f);
    d->setOrient(bent::Quat4f(h, 0, 0, h));
    EXPECT_NEAR(d->direction.y, -1.0f, 1e-6f);
    EXPECT_NEAR(d->direction.z, 0.0f, 1e-6f);
    EXPECT_TRUE(d->flags & Light::FLAG_CHANGED);

    Light* p = pointLight();
    p->setPos(bent::Vec3f(1, 2, 3));
    EXPECT_EQ(p->position, bent::Vec3f(1, 2, 3));
    EXPECT_EQ(p->direction, bent::Vec3f(1, 2, 3));
    p->setDirection(bent::Vec3f(0, 1, 0));
    EXPECT_EQ(p->direction, bent::Vec3f(1, 2, 3));
    // An ambient light ignores both.
    Light* a = rancid::newLight(2, false, false);
    a->setOrient(bent::Quat4f(h, 0, 0, h));
    a->setPos(bent::Vec3f(1, 1, 1));
    EXPECT_EQ(a->direction, bent::Vec3f(0, 0, 0));
    EXPECT_EQ(a->position, bent::Vec3f(0, 0, 0));
}

// An intensity so large that 1 / intensity rounds to 0 would make the
// light infinitely strong.
TEST_F(Lights, AttenuationStaysPositive) {
    Light* p = pointLight();
    for (float i : {INFINITY, 3e38f, -INFINITY}) {
        p->setIntensity(i);
        EXPECT_GE(p->attenuation, Light::kMinAttenuation) << i;
        EXPECT_TRUE(std::isfinite(p->calculateIntensity(1.0f))) << i;
    }
}

TEST_F(Lights, RecordsAreAlignedWithDefaults) {
    Light* l = rancid::newLight(3, false, true);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(l) % 32, 0u);
    EXPECT_EQ(l->color, bent::Color3f(1, 1, 1));
    EXPECT_EQ(l->intensity, 1.0f);
    EXPECT_EQ(l->attenuation, 1.0f);
    EXPECT_EQ(l->range, Light::kNoRange);
    EXPECT_EQ(l->type, Light::TYPE_AMBIENT);
    EXPECT_EQ(l->flags, 0);
    // Detached: in neither list, freed all the same.
    EXPECT_EQ(rancid::getLightCount(), 0);
    EXPECT_EQ(rancid::getLightByIndex(3), nullptr);
    rancid::deleteLight(l);
    Light* priv = rancid::newLight(0, true, true);
    EXPECT_TRUE(priv->isStatic());
    EXPECT_EQ(priv->index, 0);
    EXPECT_EQ(rancid::getStaticLightCount(), 0);
    rancid::deleteLight(priv);
}

TEST_F(Lights, StaticLightsHaveTheirOwnNumbers) {
    // Level lights 1 and 2, as the cells name them.
    Light* level1 = rancid::newLight(1, false, false);
    Light* level2 = rancid::newLight(2, false, false);
    Light* s1 = rancid::newLight(99, true, false);
    Light* s2 = rancid::newLight(99, true, false);
    Light* s3 = rancid::newLight(99, true, false);
    EXPECT_EQ(s1->index, 1);
    EXPECT_EQ(s2->index, 2);
    EXPECT_EQ(s3->index, 3);
    EXPECT_EQ(rancid::getLightCount(), 5);
    // The cells' lookups find the level lights, never a static one.
    EXPECT_EQ(rancid::getLightByIndex(1), level1);
    EXPECT_EQ(rancid::getLightByIndex(2), level2);
    EXPECT_EQ(rancid::getLightByIndex(3), nullptr);
    EXPECT_EQ(rancid::getStaticLight(0), s1);
    EXPECT_EQ(rancid::getStaticLight(2), s3);
    EXPECT_EQ(rancid::getStaticLight(3), nullptr);
    EXPECT_EQ(rancid::getStaticLight(-1), nullptr);

    // Deleting a level light does not make the next static index repeat one.
    rancid::deleteLight(level1);
    Light* s4 = rancid::newLight(0, true, false);
    EXPECT_EQ(s4->index, 4);
    EXPECT_EQ(rancid::getStaticLight(3), s4);

    // Deleting static light 2 of four closes the gap.
    rancid::deleteLight(s2);
    EXPECT_EQ(rancid::getStaticLightCount(), 3);
    EXPECT_EQ(s1->index, 1);
    EXPECT_EQ(s3->index, 2);
    EXPECT_EQ(s4->index, 3);
    EXPECT_EQ(rancid::getStaticLight(1), s3);
    EXPECT_EQ(rancid::getStaticLight(2), s4);
    EXPECT_EQ(rancid::getLightCount(), 4);
}

struct Holder {
    std::vector<Light*> held;
    int told = 0;
};

void dropLight(Light* l, void* context) {
    Holder* h = static_cast<Holder*>(context);
    ++h->told;
    for (Light*& p : h->held)
        if (p == l) p = nullptr;
}

// Holders of light pointers (the cells' lighting systems) hear of a
// deletion before the record goes.
TEST_F(Lights, DeletionTellsTheHolders) {
    Holder holder;
    ASSERT_TRUE(rancid::addLightDeletionHook(dropLight, &holder));
    Light* a = rancid::newLight(1, false, false);
    Light* b = rancid::newLight(2, false, false);
    holder.held = {a, b};
    rancid::deleteLight(a);
    EXPECT_EQ(holder.told, 1);
    EXPECT_EQ(holder.held[0], nullptr);
    EXPECT_EQ(holder.held[1], b);
    // A detached light was never handed out through the lists.
    rancid::deleteLight(rancid::newLight(0, true, true));
    EXPECT_EQ(holder.told, 1);
    rancid::removeLightDeletionHook(dropLight, &holder);
    rancid::deleteLight(b);
    EXPECT_EQ(holder.told, 1);
}

}  // namespace
