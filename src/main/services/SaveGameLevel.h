#pragma once

namespace bent {
class BitPacker;
class BitUnpacker;
}  // namespace bent

namespace game {

class MenuTask;

// What the save game uses of the running level: its node-graph stream and
// its menu stack. The level registers itself as the active one while it
// runs; without one, nothing is saved and no menu opens.
class SaveGameLevel {
public:
    static SaveGameLevel* active;

    virtual ~SaveGameLevel() = default;
    virtual bool isGameLevel() const = 0;
    virtual const char* getLevelName() const = 0;
    // Writes the level's state; null: the level keeps none.
    virtual void save(bent::BitPacker* packer) = 0;
    // Restores the level's state; null: it starts fresh.
    virtual void load(bent::BitUnpacker* unpacker) = 0;
    // Takes the menu onto the level's menu stack, which deletes it when done.
    virtual void pushNewMenu(MenuTask* menu) = 0;
    virtual void playDefaultMusic() {}
};

}  // namespace game
