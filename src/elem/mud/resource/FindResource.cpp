/*
 * Finds loaded resource data by name and tag. The lookups here all end in search(), which answers
 * the built-in font's name itself and otherwise walks the resource manager's caches until an
 * active, loaded file yields data. findOrLoadResource adds a second try: a meta-info resource,
 * itself found by the same search, names the file to load.
 */
#include "elem/mud/resource/FindResource.h"

#include <cstring>

#include "elem/bent/core/Die.h"
#include "elem/bent/memory/Heap.h"
#include "elem/mud/resource/BuiltInFont.h"
#include "elem/mud/resource/ResourceFile.h"
#include "elem/mud/resource/TDResourceManager.h"
#include "elem/resdata/FontResource.h"
#include "elem/resdata/IndexResource.h"
#include "elem/resdata/MetaInfoResource.h"

namespace mud {

const char* const kBuiltInFontName = "interface/hud/fonts/fournier_mt_regular24b";
twig::FontResource* fournierFont = nullptr;

// Later calls return the same copy. The pointer is published only after validate() passes, so a
// non-null fournierFont has been checked.
twig::FontResource* getBuiltInFont() {
    if (fournierFont == nullptr) {
        // Texture memory is addressed with 32 bits: the font lives in the
        // arena for the rest of the run.
        void* at = bent::bent_aligned_malloc(32, kBuiltInFontSize, -2, __FILE__, __LINE__);
        std::memcpy(at, kBuiltInFontBytes, kBuiltInFontSize);
        const char* why = nullptr;
        auto* font = static_cast<twig::FontResource*>(at);
        if (!font->validate(kBuiltInFontSize, &why)) bent::die("Bad built-in font: %s.", why);
        fournierFont = font;
    }
    return fournierFont;
}

namespace {

// The first hit wins: a name held in both cache 0 and cache 2 comes from cache 2.
constexpr int kSearchOrder[] = {1, 2, 0, 3};
constexpr uint32_t kFontTag = twig::makeTag('f', 'o', 'n', 't');

void* search(ResourceFile** file, const char* name, unsigned int tag) {
    if (name == nullptr || name[0] == '\0') return nullptr;
    // Tested before the manager is fetched, so the font is found even without one; *file stays
    // untouched on this path.
    if (tag == kFontTag && std::strcmp(name, kBuiltInFontName) == 0) return getBuiltInFont();
    tandrel::TDResourceManager* mgr = tandrel::getResourceManager();
    if (mgr == nullptr) return nullptr;
    ResourceFile* only = file != nullptr ? *file : nullptr;
    for (int c : kSearchOrder) {
        for (tandrel::TDResourceFile* r : mgr->caches[c].files) {
            if (!r->active) continue;
            if (only != nullptr && r->file != only) continue;
            if (r->file->getStatus() != RESFILE_STATUS_LOADED) continue;
            twig::IndexResource* index = r->file->getIndex();
            if (index == nullptr) continue;
            const twig::IndexResource::Entry* e = index->findResource(name, tag);
            if (e == nullptr) continue;
            void* data = e->getData();
            // An entry without data does not end the search; a later file may still supply it.
            if (data == nullptr) continue;
            if (file != nullptr) *file = r->file;
            return data;
        }
    }
    return nullptr;
}

}  // namespace

void* findResource(const char* name, unsigned int tag, ResourcePool*) {
    return search(nullptr, name, tag);
}

void* findResource(const char* name, unsigned int tag, ResourceFile*) {
    return search(nullptr, name, tag);
}

}  // namespace mud

namespace tandrel {

void* findResource(mud::ResourceFile** file, const char* name, unsigned int tag) {
    return mud::search(file, name, tag);
}

template <class T>
T* findOrLoadResource(const char* name, const char* metaName) {
    if (T* found = mud::findResource<T>(name)) return found;
    auto* meta = mud::findResource<twig::MetaInfoResource>(metaName);
    if (meta == nullptr) return nullptr;
    const twig::MetaInfoResource::ResourceInfo* info = meta->findResource(name);
    if (info == nullptr || info->getFile() == nullptr) return nullptr;
    mud::dbgLoadResourceFile(info->getFile()->getName());
    // Still null if the loaded file lacks the name or is not active in a cache.
    return mud::findResource<T>(name);
}

// The template's body is visible only in this source file, so each further type needs its own
// instantiation here to link.
template twig::BodyResource* findOrLoadResource<twig::BodyResource>(const char*, const char*);
template twig::BodyAnimResource* findOrLoadResource<twig::BodyAnimResource>(const char*,
                                                                            const char*);

}  // namespace tandrel
