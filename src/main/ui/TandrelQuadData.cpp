/*
 * Keeps texture records in a program-wide map from element name to record. The constructor enters
 * the new record into the map, which owns it from then on, and find and findOrCreate hand out
 * plain pointers into it. Unset textures are stored as empty strings and returned as null.
 */
#include "main/ui/TandrelQuadData.h"

#include <memory>
#include <string>
#include <unordered_map>

#include "elem/bent/memory/Heap.h"

namespace game {

namespace {
// Entries are deleted when the program exits.
std::unordered_map<std::string, std::unique_ptr<TandrelQuadData>>& quadData() {
    static std::unordered_map<std::string, std::unique_ptr<TandrelQuadData>> s_quadData;
    return s_quadData;
}

const char* given(const TandrelQuadData::TextureName& name) {
    return name.c_str()[0] != '\0' ? name.c_str() : nullptr;
}
}  // namespace

TandrelQuadData::TandrelQuadData(const char* name) : m_name(name != nullptr ? name : "") {
    bent::ScopedCurrentHeap system(-2);
    // reset deletes an earlier record of this name, so pointers that find gave out for it dangle
    // from here on.
    quadData()[m_name.c_str()].reset(this);
}

TandrelQuadData* TandrelQuadData::find(const char* name) {
    if (name == nullptr) return nullptr;
    const auto& data = quadData();
    // The search goes through the same Name copy as the constructor's key, so both sides compare
    // in stored form.
    const auto it = data.find(Name(name).c_str());
    return it != data.end() ? it->second.get() : nullptr;
}

TandrelQuadData* TandrelQuadData::findOrCreate(const char* name) {
    if (TandrelQuadData* d = find(name)) return d;
    // The constructor's own heap switch comes too late for the memory of the record itself.
    bent::ScopedCurrentHeap system(-2);
    return new TandrelQuadData(name);
}

unsigned TandrelQuadData::count() { return static_cast<unsigned>(quadData().size()); }

const char* TandrelQuadData::getActionTexture(int code) const {
    return code >= 0 && code < kActionCodes ? given(m_actionTextures[code]) : nullptr;
}

void TandrelQuadData::setActionTexture(int code, const char* texture) {
    if (code >= 0 && code < kActionCodes)
        m_actionTextures[code] = texture != nullptr ? texture : "";
}

const char* TandrelQuadData::getDefaultTexture() const { return given(m_defaultTexture); }

void TandrelQuadData::setDefaultTexture(const char* texture) {
    m_defaultTexture = texture != nullptr ? texture : "";
}

}  // namespace game
