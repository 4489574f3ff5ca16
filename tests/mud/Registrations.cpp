#include <gtest/gtest.h>

#include "elem/mud/world/MudInit.h"

// Every test runs with the registrations start-up makes.
namespace {

class Registrations : public ::testing::Environment {
public:
    void SetUp() override { mud::registerEngineModules(); }
};

::testing::Environment* const s_registrations =
    ::testing::AddGlobalTestEnvironment(new Registrations);

}  // namespace
