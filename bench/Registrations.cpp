#include "elem/mud/world/MudInit.h"

// The benchmarks run with the registrations start-up makes, made before
// the first benchmark loads a file.
namespace {

const bool s_registered = (mud::registerEngineModules(), true);

}  // namespace
