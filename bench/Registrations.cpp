#include <benchmark/benchmark.h>

#include "elem/mud/nodes/NodeTypeRegistry.h"
#include "elem/mud/world/MudInit.h"
#include "main/content/CritterGeneratorNode.h"
#include "main/content/GameNodeTypes.h"
#include "main/nav/Mesh.h"

// The benchmarks run with the registrations start-up makes, made in main
// (the node types' schemas are static objects of their own) before the
// first benchmark loads a file or builds a graph. The node types are the
// game's whole set: the table takes no new name once a type has been
// looked up, whichever benchmark runs first.
int main(int argc, char** argv) {
    mud::registerEngineModules();
    mud::initNodesModule();
    game::initPigNodesModule();
    game::initTandrelNodes();
    // Benchmarks put navigation meshes of their own in place and the one
    // they found back (the game's level's, when it runs): with room for the
    // largest from the start the cells never move, so the cells the level's
    // critters point at are the same cells again.
    game::nav::Mesh::s_cells.reserve(1u << 14);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
