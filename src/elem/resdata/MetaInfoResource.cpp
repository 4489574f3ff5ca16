/*
 * Looks up files and resources in a meta-info table pair and checks the whole resource once at
 * load. The lookups follow self-relative pointers without range checks, so validate must have
 * returned null before they are used. Name lookups over the whole resource bisect the sorted
 * tables through findByName, while lookups within one file and by tag scan in order.
 */
#include "elem/resdata/MetaInfoResource.h"

#include <cstring>

#include "elem/resdata/NameSearch.h"

namespace twig {

namespace {

// The byte range of the resource, against which validate tests each pointer before following it.
struct Extent {
    const uint8_t* start;
    size_t size;

    // Compares by subtraction, so a large n cannot wrap an end address past the limit. With size
    // 100 and p at offset 90, n may be at most 10.
    bool holds(const uint8_t* p, size_t n) const {
        uintptr_t a = reinterpret_cast<uintptr_t>(p), s = reinterpret_cast<uintptr_t>(start);
        return a >= s && a - s <= size && n <= size - (a - s);
    }
    // The search for the terminator stops at the end of the resource, so a later strcmp on the
    // name cannot run past it.
    bool holdsName(const uint8_t* name) const {
        return name != nullptr && holds(name, 1) &&
               std::memchr(name, 0, size - static_cast<size_t>(name - start)) != nullptr;
    }
};

// A table of count entries at the self-relative pointer field.
bool tableInside(const Extent& r, const uint8_t* field, uint32_t count, size_t entrySize,
                 const uint8_t** table) {
    *table = static_cast<const uint8_t*>(bent::loadSelfRel(field));
    // An empty table may have any pointer, null included, because no entry of it is read.
    if (count == 0) return true;
    // Dividing first keeps the product below from overflowing: 100 bytes hold at most 8 entries of
    // 12, so a count of 9 is refused before it is multiplied.
    return *table != nullptr && count <= r.size / entrySize &&
           r.holds(*table, static_cast<size_t>(count) * entrySize);
}

// p names an entry of the table (null allowed when nullable).
bool isEntry(const uint8_t* p, const uint8_t* table, uint32_t count, bool nullable) {
    if (p == nullptr) return nullable;
    uintptr_t a = reinterpret_cast<uintptr_t>(p), t = reinterpret_cast<uintptr_t>(table);
    if (table == nullptr || a < t) return false;
    uintptr_t off = a - t;
    // The pointer must land on the start of an entry, not just inside the table. Offset 24 is
    // entry 2 and needs a count of at least 3; offset 25 falls within an entry and is refused.
    return off % MetaInfoResource::kEntrySize == 0 && off / MetaInfoResource::kEntrySize < count;
}

}  // namespace

const char* MetaInfoResource::validate(const void* resource, size_t size) {
    const Extent r{static_cast<const uint8_t*>(resource), size};
    const uint8_t* p = r.start;
    // The header is two pairs of count and table pointer, at 0 and 4 for files and at 8 and 12 for
    // resources.
    if (size < 16) return "meta-info resource too small";
    const uint32_t fileCount = bent::loadBE32(p);
    const uint32_t resCount = bent::loadBE32(p + 8);
    const uint8_t *files, *resources;
    if (!tableInside(r, p + 4, fileCount, kEntrySize, &files))
        return "meta-info file table outside the resource";
    if (!tableInside(r, p + 12, resCount, kEntrySize, &resources))
        return "meta-info resource table outside the resource";
    for (uint32_t i = 0; i < fileCount; ++i) {
        const uint8_t* e = files + kEntrySize * i;
        if (!r.holdsName(static_cast<const uint8_t*>(bent::loadSelfRel(e))))
            return "meta-info file name outside the resource";
        const uint8_t* slots;
        if (!tableInside(r, e + 8, bent::loadBE32(e + 4), 4, &slots))
            return "meta-info file entries outside the resource";
        // The slot array was just shown to fit, so each slot can be read. A null slot is allowed,
        // which is why getResource can return null.
        for (uint32_t k = 0; k < bent::loadBE32(e + 4); ++k) {
            if (!isEntry(static_cast<const uint8_t*>(bent::loadSelfRel(slots + 4 * k)), resources,
                         resCount, true))
                return "meta-info file entry names no resource";
        }
    }
    for (uint32_t i = 0; i < resCount; ++i) {
        const uint8_t* e = resources + kEntrySize * i;
        if (!r.holdsName(static_cast<const uint8_t*>(bent::loadSelfRel(e))))
            return "meta-info resource name outside the resource";
        // The file pointer may be null, so callers of getFile must test the result.
        if (!isEntry(static_cast<const uint8_t*>(bent::loadSelfRel(e + 4)), files, fileCount, true))
            return "meta-info resource names no file";
    }
    return nullptr;
}

// The caller keeps i below getCount(). Null means either that the file has no slot array or that
// the slot is empty.
const MetaInfoResource::ResourceInfo* MetaInfoResource::FileInfo::getResource(uint32_t i) const {
    auto* arr = static_cast<const uint8_t*>(bent::loadSelfRel(bytes() + 8));
    if (arr == nullptr) return nullptr;
    return static_cast<const ResourceInfo*>(bent::loadSelfRel(arr + 4 * i));
}

// A linear scan, because slots can be null and findByName calls getName() on whatever entry it is
// given.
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

// To visit all entries with a tag, pass null first and then each result in turn until null comes
// back. The entry passed in must belong to this resource's table, since its index is worked out
// from its address.
const MetaInfoResource::ResourceInfo* MetaInfoResource::findResource(
    unsigned int tag, const ResourceInfo* after) const {
    uint32_t count = getResourceCount();
    if (count == 0) return nullptr;
    uint32_t i = 0;
    if (after != nullptr) {
        const uint8_t* first = getResourceInfo(0)->bytes();
        // An entry 24 bytes from the first is number 24 / 12 = 2, so the scan resumes at 3.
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
