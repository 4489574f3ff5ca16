#pragma once

#include "elem/bent/data/FString.h"

namespace game {

// What a script-laid-out HUD element shows: a texture per action code
// (0 to 13) and a default, registered under the element's name.
//
// Settled here: every name is a copy (names up to 79 characters, texture
// names up to 99), so a record outlives the script table it was read from;
// an empty texture name is "not given". Records are made outside the level
// heaps, since the registry outlives levels.
class TandrelQuadData {
public:
    static constexpr int kActionCodes = 14;
    using Name = bent::FString<80>;
    using TextureName = bent::FString<100>;

    // Registers itself under the name, replacing (deleting) an earlier
    // record of that name; the registry owns it, so make it with new.
    explicit TandrelQuadData(const char* name);
    TandrelQuadData(const TandrelQuadData&) = delete;
    TandrelQuadData& operator=(const TandrelQuadData&) = delete;

    // The record registered under the name, or null.
    static TandrelQuadData* find(const char* name);
    // The record under the name, made (and registered) when missing.
    static TandrelQuadData* findOrCreate(const char* name);
    static unsigned count();

    const char* getName() const { return m_name.c_str(); }
    // The texture of an action code; null when not given or the code is
    // outside 0..13.
    const char* getActionTexture(int code) const;
    void setActionTexture(int code, const char* texture);
    // Null when not given.
    const char* getDefaultTexture() const;
    void setDefaultTexture(const char* texture);

private:
    Name m_name;
    TextureName m_actionTextures[kActionCodes];
    TextureName m_defaultTexture;
};

}  // namespace game
