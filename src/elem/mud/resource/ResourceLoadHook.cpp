/*
 * Keeps the registered hooks in one intrusive linked list, newest first, and passes a loaded or
 * unloaded resource to the hooks whose tag matches. The list links the hook objects themselves, so
 * a hook must stay at its address while registered. The noted file name sits beside the list as a
 * bare pointer, so its text must outlive the noting.
 */
#include "elem/mud/resource/ResourceLoadHook.h"

#include "elem/bent/core/Die.h"

namespace mud {

namespace {

ResourceLoadHookBase* s_loadHooks = nullptr;
const char* s_notedFileName = nullptr;

}  // namespace

ResourceLoadHookBase::ResourceLoadHookBase(uint32_t t) : tag(t), next(s_loadHooks) {
    s_loadHooks = this;
}

ResourceLoadHookBase::~ResourceLoadHookBase() {
    for (ResourceLoadHookBase** p = &s_loadHooks; *p != nullptr; p = &(*p)->next) {
        if (*p == this) {
            *p = next;
            return;
        }
    }
    bent::die("Destroying a ResourceLoadHook that wasn't constructed?");
}

void ResourceLoadHookBase::onLoad(void*, int) {}
void ResourceLoadHookBase::onUnload(void*, int) {}

int countLoadHooks(uint32_t tag) {
    int n = 0;
    for (ResourceLoadHookBase* h = s_loadHooks; h != nullptr; h = h->next) n += h->tag == tag;
    return n;
}

void noteLoad(uint32_t tag, void* data, int size) {
    for (ResourceLoadHookBase* h = s_loadHooks; h != nullptr;) {
        // Read before the call, since a callback may destroy its own hook; destroying the
        // following one would leave this pointer dangling.
        ResourceLoadHookBase* following = h->next;
        if (h->tag == tag) h->onLoad(data, size);
        h = following;
    }
}

void noteUnload(uint32_t tag, void* data, int size) {
    for (ResourceLoadHookBase* h = s_loadHooks; h != nullptr;) {
        ResourceLoadHookBase* following = h->next;
        if (h->tag == tag) h->onUnload(data, size);
        h = following;
    }
}

const char* notedFileName() { return s_notedFileName; }
void setNotedFileName(const char* name) { s_notedFileName = name; }

}  // namespace mud
