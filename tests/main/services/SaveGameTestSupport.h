#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "elem/bent/data/BitPacker.h"
#include "elem/mud/gamecube/MemoryCard.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/nodes/SharedValue.h"
#include "main/services/SaveGame.h"
#include "main/services/SaveGameLevel.h"
#include "main/services/TitleOptions.h"
#include "main/shell/Globals.h"
#include "main/ui/SaveGameMenu.h"
#include "platform/card/CARD.h"
#include "platform/os/InputScript.h"
#include "platform/vi/VI.h"

// A level whose node-graph stream is `length` bytes from `seed`, and that
// records what it was handed back.
class StreamLevel : public game::SaveGameLevel {
public:
    bool isGameLevel() const override { return gameLevel; }
    const char* getLevelName() const override { return name.c_str(); }
    void save(bent::BitPacker* packer) override {
        if (packer == nullptr) return;
        // The bytes count up from seed and wrap at 256: with seed 5, byte 251 is 0. expected() has
        // to use the same formula.
        for (int i = 0; i < length; ++i) packer->writeU8(uint8_t(seed + i));
    }
    void load(bent::BitUnpacker* unpacker) override {
        loaded.clear();
        // Null means that there is no stored state, which differs from an empty stream: both leave
        // loaded empty, and this flag tells them apart.
        loadedNull = unpacker == nullptr;
        if (unpacker == nullptr) return;
        while (unpacker->bytesLeft() > 0) loaded.push_back(unpacker->readU8());
    }
    void pushNewMenu(game::MenuTask* menu) override { menus.push_back(menu); }
    std::vector<uint8_t> expected() const {
        std::vector<uint8_t> v;
        for (int i = 0; i < length; ++i) v.push_back(uint8_t(seed + i));
        return v;
    }

    bool gameLevel = true;
    std::string name = "levels/test/one";
    int length = 100;
    uint8_t seed = 1;
    std::vector<uint8_t> loaded;
    bool loadedNull = false;
    std::vector<game::MenuTask*> menus;
};

// A fresh card folder, buffer and game state per test.
class SaveGameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X in place, so it needs a writable string, and tmpl holds the
        // real folder name afterwards.
        std::string tmpl = (std::filesystem::temp_directory_path() / "savetestXXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        m_dir = tmpl;
        // Set before CARDInit, so that the card layer starts with this test's folder in the
        // environment.
        setenv("TANDREL_CARD", m_dir.c_str(), 1);
        host::setInputScript(nullptr, nullptr);
        // Lets a card operation still under way finish before the card layer is set up anew.
        mud::mc::getResultBlocking();
        CARDInit();
        host::cardResetSlots();
        game::gameSaveFile.clear();
        game::mostRecentSaveSlot = -1;
        std::memset(game::gLastDigest.bytes, 0, 16);
        game::g_slotOnNewCardContainsGame = 0;
        game::g_TitleOptions.selectedSaveSlot = 0;
        mud::SharedValue::resetTable();
        game::globals.checkPoint.clear();
        game::SaveGameLevel::active = &level;
    }
    void TearDown() override {
        mud::mc::getResultBlocking();
        // The level is a member of the fixture and dies with it, so the global pointer must not
        // outlast the test.
        game::SaveGameLevel::active = nullptr;
        host::setInputScript(nullptr, nullptr);
        unsetenv("TANDREL_CARD");
        std::filesystem::remove_all(m_dir);
    }
    static void event(int32_t ev, const char* name = "") { host::cardApplyEvent(0, ev, 0, name); }
    // Constructing the variable is what stores the value; the object itself is not needed
    // afterwards.
    static void setState(const char* name, float v) { mud::GameStateVar var(name, v); }
    static float state(const char* name) {
        mud::SharedValue* v = mud::SharedValue::find(name);
        // An unlikely number for a missing state, so that it cannot pass for a stored 0.
        return v != nullptr ? v->value : -12345.0f;
    }
    // Saves the selected slot from the running game and commits, waiting.
    CardStatus saveAndWait() {
        CardStatus s = checkCardsForSaving(true, false, true);
        // A card without a file is as good as one with a file, since the save creates it. Other
        // statuses go back to the caller unchanged.
        if (s != CARD_STATUS_FOUND && s != CARD_STATUS_NO_FILE) return s;
        bool done = false;
        s = saveGame(game::selectedSlotIndex(), false, &done);
        if (s != CARD_STATUS_FOUND) return s;
        for (int i = 0; i < 400; ++i) {
            s = pollSaveGame(&done);
            if (done) return s;
            VIWaitForRetrace();
        }
        // Still not done after 400 frames: BUSY makes a hang show up as a failed check.
        return CARD_STATUS_BUSY;
    }
    CardStatus loadAndWait() {
        CardStatus s = checkCardsForLoading();
        // BUSY is the good case here: the read has begun. Anything else is final, and there is
        // nothing to poll.
        if (s != CARD_STATUS_BUSY) return s;
        bool done = false;
        for (int i = 0; i < 400; ++i) {
            VIWaitForRetrace();
            s = pollLoadGame(&done);
            if (done) return s;
        }
        return CARD_STATUS_BUSY;
    }

    std::string m_dir;
    StreamLevel level;
};
