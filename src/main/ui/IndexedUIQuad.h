#pragma once

#include "elem/bent/data/FString.h"
#include "main/ui/UIQuad.h"

namespace game {

// A screen quad registered under a name (at most 79 characters), so that a
// script-laid-out HUD can find its elements again.
//
// Settled here:
// - a second quad made under a name deletes the quad it replaces, so the
//   older one neither leaks nor stays on the quad list;
// - a quad that is deleted leaves the registry (it keeps its own name for
//   that), so the registry never holds a freed quad.
class IndexedUIQuad : public UIQuad {
public:
    static constexpr unsigned kNameSize = 80;
    using Name = bent::FString<kNameSize>;

    IndexedUIQuad(const char* name, float x, float y, float width, float height,
                  const char* textureName, int anchorFlags, const bent::Vec2f& scale);
    virtual ~IndexedUIQuad();

    const char* getName() const { return m_name.c_str(); }

    // The quad registered under the name, or null.
    static IndexedUIQuad* find(const Name& name);
    // Deletes every registered quad and empties the registry.
    static void deleteAll();
    static unsigned count();

private:
    Name m_name;
};

}  // namespace game
