#pragma once

#include <cstdint>

#include "elem/resdata/ResourceTypeInfo.h"

namespace mud {
class ResourceFile;
class ResourcePool;
}  // namespace mud

namespace twig {
class BodyAnimResource;
class BodyResource;
class FontResource;
class GameCubeSoundDataResource;
class LevelResource;
class LuaScriptResource;
class MetaInfoResource;
class NodeGraphResource;
class RawDataResource;
class SoundDataResource;
class SurfaceResource;
}  // namespace twig

namespace mud {

// The tag a typed lookup searches for.
template <class T>
struct ResourceTag;

#define MUD_RESOURCE_TAG(T, a, b, c, d)                              \
    template <>                                                      \
    struct ResourceTag<T> {                                          \
        static constexpr uint32_t value = twig::makeTag(a, b, c, d); \
    }
MUD_RESOURCE_TAG(twig::SoundDataResource, 'w', 'a', 'v', 'e');
MUD_RESOURCE_TAG(twig::GameCubeSoundDataResource, 'w', 'a', 'v', 'e');
MUD_RESOURCE_TAG(twig::BodyAnimResource, 'b', 'a', 'n', 'm');
MUD_RESOURCE_TAG(twig::NodeGraphResource, 'n', 'o', 'd', 'e');
MUD_RESOURCE_TAG(twig::RawDataResource, 'r', 'a', 'w', ' ');
MUD_RESOURCE_TAG(twig::FontResource, 'f', 'o', 'n', 't');
MUD_RESOURCE_TAG(twig::LevelResource, 'l', 'e', 'v', 'l');
MUD_RESOURCE_TAG(twig::LuaScriptResource, 'l', 'u', 'a', '!');
MUD_RESOURCE_TAG(twig::SurfaceResource, 's', 'u', 'r', 'f');
MUD_RESOURCE_TAG(twig::MetaInfoResource, 'm', 'i', 'n', 'f');
MUD_RESOURCE_TAG(twig::BodyResource, 'b', 'o', 'd', 'y');
#undef MUD_RESOURCE_TAG

// The name of the font the program carries in its own data.
extern const char* const kBuiltInFontName;
// The built-in font's data: set at the first lookup of its name (or by
// getBuiltInFont), which copies the program's bytes into the arena so the
// back end can address its glyph texture like a loaded surface.
extern twig::FontResource* fournierFont;
twig::FontResource* getBuiltInFont();

// A loaded resource's data by name and tag over the game's caches in the
// order 1, 2, 0, 3; null when absent. The pool is ignored.
void* findResource(const char* name, unsigned int tag, ResourcePool* pool);
void* findResource(const char* name, unsigned int tag, ResourceFile* file);

template <class T>
T* findResource(const char* name, ResourcePool* pool = nullptr) {
    return static_cast<T*>(findResource(name, ResourceTag<T>::value, pool));
}

}  // namespace mud

namespace tandrel {

// The same search; with file set and *file set, only that file is searched.
// On success the holding file is stored through file when given.
void* findResource(mud::ResourceFile** file, const char* name, unsigned int tag);

template <class T>
T* findResource(mud::ResourceFile** file, const char* name) {
    return static_cast<T*>(findResource(file, name, mud::ResourceTag<T>::value));
}

// The typed search; when it finds nothing, the meta-info resource metaName
// names the file to load (cache 0, synchronous) and the search runs again.
template <class T>
T* findOrLoadResource(const char* name, const char* metaName);

}  // namespace tandrel
