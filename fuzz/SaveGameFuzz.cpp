// The save file's contents from random bytes: the bytes are the data
// section, written to a card file with the digest made over them (so every
// input gets past it) and read back as a load reads it; then the buffer is
// sanitized and each slot loaded as the game loads it: its game states
// into the shared values, its checkpoint, its saved values, and each
// stored level's node-graph state restored into a level graph. Nothing
// may crash, read outside the slot or hang.
#include <stdlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "elem/bent/core/Scheduler.h"
#include "elem/bent/data/BitPacker.h"
#include "elem/bent/memory/Allocator.h"
#include "elem/bent/memory/Heap.h"
#include "elem/mud/gamecube/MemoryCardFile.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/nodes/NodeResourceCheck.h"
#include "elem/mud/nodes/NodeTypeRegistry.h"
#include "elem/mud/nodes/SharedValue.h"
#include "elem/resdata/CellSet.h"
#include "elem/resdata/NodeData.h"
#include "main/services/SaveGame.h"
#include "main/services/SaveGameLevel.h"
#include "main/shell/Globals.h"
#include "platform/card/CARD.h"
#include "reswrite/NodeWriter.h"

namespace {

using game::SaveGameFile;
using game::SaveGameStruct;

alignas(32) uint8_t g_work[CARD_WORKAREA_SIZE];
uint8_t g_id[SaveGameFile::ID_SIZE] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};

// The level graph every stored state is restored into: a few nodes that
// keep state, in the arena as a loaded resource.
const twig::NodeGraphResource* levelGraph() {
    static const twig::NodeGraphResource* res = [] {
        reswrite::NodeGraphDesc d;
        reswrite::NodeDesc t;
        t.type = "timer";
        t.name = "timer";
        t.values = {1, 5, 1, 1, 1, 0, 0};
        d.nodes.push_back(t);
        reswrite::NodeDesc latch;
        latch.type = "latch";
        latch.name = "latch";
        latch.values = {0, 0, 0};
        latch.typeData.str("fuzz latch");
        d.nodes.push_back(latch);
        reswrite::NodeDesc damper;
        damper.type = "damper";
        damper.name = "damper";
        damper.values = {1, 5, 1, 0, 0, 0};
        d.nodes.push_back(damper);
        d.saveable = {0, 1, 2};
        const std::vector<uint8_t> bytes = reswrite::makeNodeGraph(d).bytes;
        void* p = bent::bent_aligned_malloc(64, unsigned(bytes.size()), -2, __FILE__, __LINE__);
        std::memcpy(p, bytes.data(), bytes.size());
        mud::NodeResourceCheck::noteLoaded(p, bytes.size());
        return twig::NodeGraphResource::at(p);
    }();
    return res;
}

// A game level as the save game sees it: its stream is the level's tag and
// puzzle pieces followed by its graph's state, as a game level writes it,
// and loading builds the graph from that state.
class FuzzLevel : public game::SaveGameLevel {
public:
    static constexpr uint32_t kTag = 0x4C45564C;

    bool isGameLevel() const override { return true; }
    const char* getLevelName() const override { return name.c_str(); }
    void save(bent::BitPacker* packer) override {
        if (packer == nullptr) return;
        packer->writeU32(kTag);
        for (uint8_t b : pieces) packer->writeU8(b);
        bent::Scheduler scheduler;
        bent::MallocAllocator allocator;
        mud::NodeGraph graph(&scheduler, 4);
        if (!graph.init(levelGraph(), nullptr, twig::CellSet(), nullptr, &allocator)) std::abort();
        for (int i = 0; i < run; ++i) graph.updateNodegraph();
        graph.save(*packer);
    }
    void load(bent::BitUnpacker* unpacker) override {
        if (unpacker != nullptr) {
            unpacker->readU32();
            for (uint8_t& b : pieces) b = unpacker->readU8();
        }
        bent::Scheduler scheduler;
        scheduler.frameSeconds = 0.25f;
        bent::MallocAllocator allocator;
        mud::NodeGraph graph(&scheduler, 4);
        if (!graph.init(levelGraph(), unpacker, twig::CellSet(), nullptr, &allocator)) return;
        for (int i = 0; i < 3; ++i) graph.updateNodegraph();
    }
    void pushNewMenu(game::MenuTask*) override {}

    std::string name;
    uint8_t pieces[4] = {};
    int run = 0;
};

FuzzLevel g_level;

void setUp() {
    static bool done = false;
    if (done) return;
    done = true;
    std::string tmpl = (std::filesystem::temp_directory_path() / "savegamefuzzXXXXXX").string();
    char* dir = mkdtemp(tmpl.data());
    if (dir == nullptr) std::abort();
    setenv("TANDREL_CARD", dir, 1);
    CARDInit();
    mud::initNodesModule();
}

// The contents as the card holds them, digest and all, read back whole as a
// load does; the card is only in memory (the unmount drops it).
void throughCard(const std::vector<uint8_t>& contents, uint8_t* readBack) {
    mud::mc::WriteFileData d;
    std::strcpy(d.title, "Quovel Tandrel");
    std::strcpy(d.comment, "fuzz");
    d.data = contents.data();
    d.dataLength = SaveGameFile::SIZE;
    d.id = g_id;
    d.idLength = SaveGameFile::ID_SIZE;
    const mud::mc::FileLayout l = mud::mc::computeSize(d);
    if (CARDMount(0, g_work, nullptr) != CARD_RESULT_READY) std::abort();
    CARDFileInfo fi;
    if (CARDCreate(0, "TANDRUK", l.fileLength, &fi) != CARD_RESULT_READY) std::abort();
    if (mud::mc::writeFileContents(&fi, d, l) != mud::mc::RESULT_DONE) std::abort();
    // The digest was made over these bytes: the read must take them.
    if (mud::mc::readFileContents(&fi, l.fileLength, readBack, SaveGameFile::SIZE, false) !=
            mud::mc::RESULT_DONE ||
        std::memcmp(readBack, contents.data(), SaveGameFile::SIZE) != 0)
        std::abort();
    CARDUnmount(0);
}

SaveGameFile g_read;

}  // namespace

int tandrelFuzzTarget(const uint8_t* data, size_t size) {
    setUp();
    std::vector<uint8_t> contents(SaveGameFile::SIZE, 0);
    std::memcpy(contents.data(), data, size < contents.size() ? size : contents.size());
    throughCard(contents, g_read.data());
    // As a finished load: sanitized, then the buffer.
    g_read.sanitize();
    game::gameSaveFile = g_read;
    game::SaveGameLevel::active = &g_level;
    for (int s = 0; s < SaveGameFile::SLOT_COUNT; ++s) {
        mud::SharedValue::resetTable();
        game::globals.checkPoint.clear();
        SaveGameStruct& slot = game::gameSaveFile.slots[s];
        game::loadSavedGame(slot);
        // Whatever the slot held, the checkpoint's locator ends inside it.
        const char* locator = game::globals.checkPoint.locator;
        if (std::memchr(locator, 0, sizeof game::globals.checkPoint.locator) == nullptr)
            std::abort();
        for (int i = 0; i < slot.levelCount(); ++i) {
            g_level.name = slot.levelName(i);
            slot.loadNodegraphData(g_level.name.c_str());
        }
        // A level never stored starts fresh.
        g_level.name = "levels/never/stored";
        slot.loadNodegraphData(g_level.name.c_str());
    }
    game::SaveGameLevel::active = nullptr;
    mud::SharedValue::resetTable();
    return 0;
}

void tandrelFuzzSeeds(std::vector<FuzzInput>& out) {
    setUp();
    for (bool finalSave : {false, true}) {
        game::gameSaveFile.clear();
        game::gameSaveFile.setOptions(-6.0f, -12.0f, 1);
        game::SaveGameLevel::active = &g_level;
        for (int s = 0; s < 2; ++s) {
            mud::SharedValue::resetTable();
            { mud::GameStateVar v("mission_objective", float(3 + s)); }
            { mud::GameStateVar v("gems", 42.0f); }
            { mud::GameStateVar v("final_save", finalSave ? 1.0f : 0.0f); }
            game::globals.checkPoint.clear();
            std::strcpy(game::globals.checkPoint.locator, "spot_7");
            game::globals.checkPoint.activeIndex = 0;
            game::globals.checkPoint.partnerIndex = 1;
            game::globals.checkPoint.signals[0].position = bent::Vec3f(1.0f, 2.0f, 3.0f);
            game::globals.savedValues[0] = 7 + s;
            SaveGameStruct& slot = game::gameSaveFile.slots[s];
            g_level.name = "levels/act1/garden";
            g_level.pieces[1] = 1;
            g_level.run = 2 + s;
            if (!game::saveGame(slot)) std::abort();
            slot.setUsed(true);
            // A second level's state after the first.
            g_level.name = "levels/act1/cellar";
            g_level.run = 7;
            if (!slot.saveNodegraphData(g_level.name.c_str())) std::abort();
        }
        game::SaveGameLevel::active = nullptr;
        mud::SharedValue::resetTable();
        const uint8_t* b = game::gameSaveFile.data();
        out.push_back(FuzzInput(b, b + SaveGameFile::SIZE));
    }
    game::gameSaveFile.clear();
}
