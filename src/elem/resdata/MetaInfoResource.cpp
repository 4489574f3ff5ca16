#include "elem/resdata/MetaInfoResource.h"

#include <cstring>

#include "elem/resdata/NameSearch.h"

namespace twig {

const MetaInfoResource::ResourceInfo* MetaInfoResource::FileInfo::getResource(uint32_t i) const {
    auto* arr = static_cast<const uint8_t*>(bent::loadSelfRel(bytes() + 8));
    if (arr == nullptr) return nullptr;
    return static_cast<const ResourceInfo*>(bent::loadSelfRel(arr + 4 * i));
}

const MetaInfoResource::ResourceInfo* MetaInfoResource::FileInfo::findResource(
    const char* name) const {
    for (uint32_t i = 0; i < getCount(); ++i) {
        const ResourceInfo* r = getResource(i);
        if (r != nullptr && std::strcmp(r->getName(), name) == 0) return r;
    }
    return nullptr;
}

const MetaInfoResource::ResourceInfo* MetaInfoResource::FileInfo::findResource(
    unsigned int tag) const {
    for (uint32_t i = 0; i < getCount(); ++i) {
        const ResourceInfo* r = getResource(i);
        if (r != nullptr && r->getTag() == tag) return r;
    }
    return nullptr;
}

const MetaInfoResource::ResourceInfo* MetaInfoResource::findResource(const char* name) const {
    return findByName<ResourceInfo>(getResourceCount(), name,
                                    [this](uint32_t i) { return getResourceInfo(i); });
}

const MetaInfoResource::ResourceInfo* MetaInfoResource::findResource(
    unsigned int tag, const ResourceInfo* after) const {
    uint32_t count = getResourceCount();
    uint32_t i = 0;
    if (after != nullptr) {
        const uint8_t* first = getResourceInfo(0)->bytes();
        i = static_cast<uint32_t>((after->bytes() - first) / kEntrySize) + 1;
    }
    for (; i < count; ++i) {
        const ResourceInfo* r = getResourceInfo(i);
        if (r->getTag() == tag) return r;
    }
    return nullptr;
}

const MetaInfoResource::FileInfo* MetaInfoResource::findFile(const char* name) const {
    return findByName<FileInfo>(getFileCount(), name,
                                [this](uint32_t i) { return getFileInfo(i); });
}

}  // namespace twig
