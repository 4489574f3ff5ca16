#include <gtest/gtest.h>

#include "elem/rancid/frame/Rancid.h"
#include "elem/resdata/ResourceTypeInfo.h"

// Every test runs with the registrations start-up makes.
namespace {

class Registrations : public ::testing::Environment {
public:
    void SetUp() override {
        twig::registerResourceTypes();
        rancid::registerResourceTypes();
    }
};

::testing::Environment* const s_registrations =
    ::testing::AddGlobalTestEnvironment(new Registrations);

}  // namespace
