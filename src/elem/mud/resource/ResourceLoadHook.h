#pragma once

#include <cstdint>

namespace mud {

// Told of every resource of its tag when a file is loaded or closed.
// Constructing a hook registers it; destroying it unregisters it.
class ResourceLoadHookBase {
public:
    explicit ResourceLoadHookBase(uint32_t tag);
    ResourceLoadHookBase(const ResourceLoadHookBase&) = delete;
    ResourceLoadHookBase& operator=(const ResourceLoadHookBase&) = delete;
    virtual ~ResourceLoadHookBase();

    virtual void onLoad(void* data, int size);
    virtual void onUnload(void* data, int size);

    uint32_t tag;
    ResourceLoadHookBase* next;
};

// The number of hooks with the tag.
int countLoadHooks(uint32_t tag);

// Calls onLoad / onUnload of every hook with the tag.
void noteLoad(uint32_t tag, void* data, int size);
void noteUnload(uint32_t tag, void* data, int size);

// The file whose resources are being noted, so a hook's message can name
// it; null outside a file's load. The resource file sets it around its
// noteLoad calls.
const char* notedFileName();
void setNotedFileName(const char* name);

}  // namespace mud
