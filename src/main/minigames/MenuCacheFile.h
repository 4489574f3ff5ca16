#pragma once

#include "elem/bent/data/FString.h"

namespace game {

// A full-screen menu's own resource file, loaded into cache 2 while the
// level's frame is frozen and the cache's memory is lent out. Each load
// remembers what it did, so its release undoes exactly that: menus nest
// (a gallery over the pause menu over a minigame) and the freeze and the
// suspension are counted.
//
// Settled here: without a level nothing is frozen (and nothing unfrozen);
// a release without a load does nothing.
class MenuCacheFile {
public:
    static constexpr int kCache = 2;
    static constexpr int kLoadFlags = 4;

    MenuCacheFile() = default;
    ~MenuCacheFile() { release(); }
    MenuCacheFile(const MenuCacheFile&) = delete;
    MenuCacheFile& operator=(const MenuCacheFile&) = delete;

    // Freezes, suspends the cache and loads the file, the loading frame
    // drawn meanwhile.
    void load(const char* name);
    // Unfreezes, unloads the file and resumes the cache.
    void release();

    bool isLoaded() const { return m_loaded; }
    bool froze() const { return m_froze; }
    const char* getName() const { return m_name.c_str(); }

private:
    bent::FString<260> m_name;
    bool m_loaded = false;
    bool m_froze = false;
};

}  // namespace game
