/*
 * Keeps a registry of screen quads by name, holding at most one quad for a name. The constructor
 * enters the quad and deletes an earlier one of the same name; the destructor takes it out again.
 */
#include "main/ui/IndexedUIQuad.h"

#include <string>
#include <unordered_map>

#include "elem/bent/memory/Heap.h"

namespace game {

namespace {
std::unordered_map<std::string, IndexedUIQuad*>& indexedQuads() {
    bent::ScopedCurrentHeap system(-2);
    static auto* s_indexedQuads = new std::unordered_map<std::string, IndexedUIQuad*>();
    return *s_indexedQuads;
}
}  // namespace

IndexedUIQuad::IndexedUIQuad(const char* name, float x, float y, float width, float height,
                             const char* textureName, int anchorFlags, const bent::Vec2f& scale)
    : UIQuad(x, y, width, height, textureName, anchorFlags, scale),
      m_name(name != nullptr ? name : "") {
    // The registry outlives the level heaps.
    bent::ScopedCurrentHeap system(-2);
    IndexedUIQuad*& slot = indexedQuads()[m_name.c_str()];
    IndexedUIQuad* replaced = slot;
    // The new quad takes the slot before the old one is deleted. The old destructor then finds
    // another pointer there and leaves the entry, to which slot still refers.
    slot = this;
    delete replaced;
}

IndexedUIQuad::~IndexedUIQuad() {
    auto& quads = indexedQuads();
    const auto it = quads.find(m_name.c_str());
    if (it != quads.end() && it->second == this) quads.erase(it);
}

IndexedUIQuad* IndexedUIQuad::find(const Name& name) {
    const auto& quads = indexedQuads();
    const auto it = quads.find(name.c_str());
    return it != quads.end() ? it->second : nullptr;
}

void IndexedUIQuad::deleteAll() {
    // Each destructor erases its own entry, which is what ends the loop.
    auto& quads = indexedQuads();
    while (!quads.empty()) delete quads.begin()->second;
}

unsigned IndexedUIQuad::count() { return static_cast<unsigned>(indexedQuads().size()); }

}  // namespace game
