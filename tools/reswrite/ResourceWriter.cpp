/*
 * Collects named resources and the pointers between them, then lays them out as one big-endian
 * file image. Blob grows the bytes of one resource and hands back offsets; ResourceFileWriter only
 * records resources, links and type overrides until build() places them. build() depends on its
 * order: locations first, then the index that needs them, then pointer patching, then the metadata
 * that lists the fixups, and the header last. It leaves the writer unchanged, so it can run again
 * after more is added. makeMetaInfo() stands apart and makes the contents of a single resource.
 */
#include "reswrite/ResourceWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "elem/bent/data/BigEndian.h"

namespace reswrite {

namespace {

// Rows hold tag, version and alignment. Unless setTypeDesc() overrides a row, its alignment
// decides where build() places such a resource, and both numbers go into the header's type table.
const TypeDesc kTypes[] = {
    {tag("surf"), 35, 128}, {tag("gshd"), 12, 32}, {tag("rdms"), 52, 64},  {tag("font"), 1, 32},
    {tag("levl"), 96, 32},  {tag("tern"), 11, 32}, {tag("node"), 189, 32}, {tag("ndbg"), 4, 32},
    {tag("body"), 65, 32},  {tag("bmsh"), 34, 32}, {tag("banm"), 15, 32},  {tag("indx"), 4, 8},
    {tag("minf"), 1, 8},    {tag("wave"), 7, 32},  {tag("sdta"), 1, 32},   {tag("musc"), 2, 8},
    {tag("mdat"), 2, 4096}, {tag("lua!"), 2, 4},   {tag("raw "), 0, 64},   {tag("tabl"), 5, 32},
};

constexpr uint32_t kHeaderSize = 4096;
constexpr uint32_t kSector = 2048;
constexpr uint32_t kAuxAlign = 32;

// The alignment need not be a power of two: alignUp(33, 32) is 64. An alignment of 0 or 1 returns
// v unchanged, which also avoids a division by zero.
size_t alignUp(size_t v, size_t a) { return a <= 1 ? v : (v + a - 1) / a * a; }

void put32At(std::vector<uint8_t>& b, size_t at, uint32_t v) { bent::storeBE32(&b[at], v); }

int32_t rel(size_t from, size_t to) {
    return static_cast<int32_t>(static_cast<int64_t>(to) - static_cast<int64_t>(from));
}

}  // namespace

std::string tagString(uint32_t t) {
    std::string s(4, ' ');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((t >> (24 - 8 * i)) & 0xFF);
    return s;
}

const TypeDesc* findTypeDesc(uint32_t t) {
    for (const TypeDesc& s : kTypes)
        if (s.tag == t) return &s;
    return nullptr;
}

// Like the other put functions, returns the offset where the value begins, so a caller can write a
// placeholder and patch it later.
size_t Blob::put8(uint8_t v) {
    bytes.push_back(v);
    return bytes.size() - 1;
}

size_t Blob::put16(uint16_t v) {
    size_t at = bytes.size();
    bytes.resize(at + 2);
    bent::storeBE16(&bytes[at], v);
    return at;
}

size_t Blob::put32(uint32_t v) {
    size_t at = bytes.size();
    bytes.resize(at + 4);
    bent::storeBE32(&bytes[at], v);
    return at;
}

size_t Blob::putF32(float v) {
    size_t at = bytes.size();
    bytes.resize(at + 4);
    bent::storeBEF32(&bytes[at], v);
    return at;
}

size_t Blob::putBytes(const void* data, size_t n) {
    size_t at = bytes.size();
    const uint8_t* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + n);
    return at;
}

size_t Blob::putString(const std::string& s) { return putBytes(s.c_str(), s.size() + 1); }

size_t Blob::putZeros(size_t n) {
    size_t at = bytes.size();
    bytes.resize(at + n, 0);
    return at;
}

size_t Blob::align(size_t n) {
    bytes.resize(alignUp(bytes.size(), n), 0);
    return bytes.size();
}

void Blob::set8(size_t at, uint8_t v) { bytes.at(at) = v; }
// at() is asked for the field's last byte, so a field running past the end throws rather than
// writing beyond the vector; the pointer then steps back to the first byte.
void Blob::set16(size_t at, uint16_t v) { bent::storeBE16(&bytes.at(at + 1) - 1, v); }
void Blob::set32(size_t at, uint32_t v) { bent::storeBE32(&bytes.at(at + 3) - 3, v); }
void Blob::setF32(size_t at, float v) { bent::storeBEF32(&bytes.at(at + 3) - 3, v); }
uint32_t Blob::get32(size_t at) const { return bent::loadBE32(&bytes.at(at + 3) - 3); }

// The distance stays right when the whole blob moves, so build() can copy it anywhere without
// patching. The null value 1 cannot clash with a real target, because one byte on is still inside
// the four-byte field.
void Blob::selfRel(size_t field, size_t target) {
    set32(field, static_cast<uint32_t>(rel(field, target)));
}

ResourceFileWriter::ResourceFileWriter() = default;

int ResourceFileWriter::addResource(const std::string& name, uint32_t t, const Blob& data) {
    resources_.push_back(Res{name, t, data, false, {}});
    return static_cast<int>(resources_.size()) - 1;
}

int ResourceFileWriter::addAuxResource(const std::string& name, uint32_t t, const Blob& data) {
    resources_.push_back(Res{name, t, data, true, {}});
    return static_cast<int>(resources_.size()) - 1;
}

// Only noted here; build() looks the numbers up and throws for one out of range.
void ResourceFileWriter::link(int res, size_t field, int target, size_t targetOffset) {
    links_.push_back(Link{res, field, target, targetOffset, false});
}

void ResourceFileWriter::absolute(int res, size_t field, int target, size_t targetOffset) {
    links_.push_back(Link{res, field, target, targetOffset, true});
}

void ResourceFileWriter::rawFixup(int res, uint32_t word) {
    resources_.at(res).rawFixups.push_back(word);
}

// Keeps one entry per tag, so a second call replaces the first. The lookups below try the
// overrides before kTypes, so a new alignment also moves the resources.
void ResourceFileWriter::setTypeDesc(uint32_t t, uint16_t version, uint16_t alignment) {
    for (TypeDesc& s : overrides_) {
        if (s.tag == t) {
            s.version = version;
            s.alignment = alignment;
            return;
        }
    }
    overrides_.push_back(TypeDesc{t, version, alignment});
}

// A tag found in neither table gets alignment 4, and versionOf() gives it version 0.
uint16_t ResourceFileWriter::alignmentOf(uint32_t t) const {
    for (const TypeDesc& s : overrides_)
        if (s.tag == t) return s.alignment;
    const TypeDesc* s = findTypeDesc(t);
    return s != nullptr ? s->alignment : 4;
}

uint16_t ResourceFileWriter::versionOf(uint32_t t) const {
    for (const TypeDesc& s : overrides_)
        if (s.tag == t) return s.version;
    const TypeDesc* s = findTypeDesc(t);
    return s != nullptr ? s->version : 0;
}

std::vector<uint8_t> ResourceFileWriter::build(Layout* layoutOut) const {
    // A working copy, because the index is appended below as one more resource. Appending it last
    // keeps the numbers handed out by addResource() valid as positions here.
    std::vector<Res> res = resources_;
    const size_t userCount = res.size();

    // Place the data and auxiliary resources.
    std::vector<uint32_t> location(userCount + 1, 0);
    size_t dataSize = 0, auxSize = 0;
    for (size_t i = 0; i < userCount; ++i) {
        if (res[i].aux) {
            auxSize = alignUp(auxSize, kAuxAlign);
            // Starts are multiples of 32, so bit 0 is free to mark the section: after a first
            // resource of 40 bytes, the second starts at 64 and is stored as 65. Later uses mask
            // the bit off.
            location[i] = static_cast<uint32_t>(auxSize) | 1u;
            auxSize += res[i].data.size();
        } else {
            dataSize = alignUp(dataSize, alignmentOf(res[i].tag));
            location[i] = static_cast<uint32_t>(dataSize);
            dataSize += res[i].data.size();
        }
    }

    // The index: entries sorted by name, names after the entries.
    size_t indexAt = 0;
    int indexRes = -1;
    if (withIndex_) {
        std::vector<size_t> order(userCount);
        for (size_t i = 0; i < userCount; ++i) order[i] = i;
        // Sorts positions, not the resources, since links_ and location go by resource number.
        // Equal names keep the order in which they were added.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return std::strcmp(res[a].name.c_str(), res[b].name.c_str()) < 0;
        });
        indexAt = alignUp(dataSize, alignmentOf(tag("indx")));
        Blob idx;
        idx.put32(static_cast<uint32_t>(userCount));
        size_t entriesField = idx.put32(1);
        size_t entries = idx.size();
        // All entries are reserved before any name is appended, so entry k sits at 8 + 12 * k
        // however long the names are.
        idx.putZeros(12 * userCount);
        if (userCount > 0) idx.selfRel(entriesField, entries);
        for (size_t k = 0; k < userCount; ++k) {
            const Res& r = res[order[k]];
            size_t e = entries + 12 * k;
            size_t nameAt = idx.putString(r.name);
            idx.selfRel(e, nameAt);
            idx.set32(e + 4, r.tag);
            if (r.aux) {
                idx.set32(e + 8, 1);
            } else {
                size_t target = location[order[k]];
                // This pointer leaves the index, so both ends are counted from the start of the
                // data section. With indexAt 160, the first entry's field is at 160 + 8 + 8 = 176,
                // and a resource at 0 gives -176.
                idx.set32(e + 8, static_cast<uint32_t>(rel(indexAt + e + 8, target)));
            }
        }
        res.push_back(Res{"", tag("indx"), idx, false, {}});
        indexRes = static_cast<int>(res.size()) - 1;
        location[indexRes] = static_cast<uint32_t>(indexAt);
        dataSize = indexAt + idx.size();
    }

    std::vector<uint8_t> data(dataSize, 0), aux(auxSize, 0);
    std::vector<std::vector<uint32_t>> fixups(res.size());
    for (size_t i = 0; i < res.size(); ++i) fixups[i] = res[i].rawFixups;
    for (size_t i = 0; i < res.size(); ++i) {
        if (res[i].aux)
            std::copy(res[i].data.bytes.begin(), res[i].data.bytes.end(),
                      aux.begin() + (location[i] & ~1u));
        else
            std::copy(res[i].data.bytes.begin(), res[i].data.bytes.end(),
                      data.begin() + location[i]);
    }
    // Patching must follow the copying above, which would overwrite the slots.
    for (const Link& l : links_) {
        const Res& from = res.at(l.res);
        const Res& to = res.at(l.target);
        uint32_t targetPos = (location[l.target] & ~1u) + static_cast<uint32_t>(l.targetOffset);
        std::vector<uint8_t>& section = from.aux ? aux : data;
        size_t slot = (location[l.res] & ~1u) + l.field;
        if (l.absolute) {
            put32At(section, slot, targetPos);
            // The fixup word has bit 31 set, then the slot's offset in its resource, then the
            // target's section in the low bits: field 0x90 aimed at auxiliary data gives
            // 0x80000091. The offset's low two bits are masked away, so the slot must lie at a
            // multiple of 4.
            uint32_t sectionBits = to.aux ? 1u : 0u;
            fixups[l.res].push_back(0x80000000u | (static_cast<uint32_t>(l.field) & 0x7FFFFFFCu) |
                                    sectionBits);
        } else {
            put32At(section, slot, static_cast<uint32_t>(rel(slot, targetPos)));
        }
    }

    // Metadata: head, records, then the fixup arrays.
    std::vector<uint8_t> meta(8 + 20 * res.size(), 0);
    put32At(meta, 0, static_cast<uint32_t>(res.size()));
    put32At(meta, 4, res.empty() ? 1u : static_cast<uint32_t>(rel(4, 8)));
    for (size_t i = 0; i < res.size(); ++i) {
        size_t r = 8 + 20 * i;
        put32At(meta, r, res[i].tag);
        put32At(meta, r + 4, location[i]);
        put32At(meta, r + 8, static_cast<uint32_t>(res[i].data.size()));
        put32At(meta, r + 12, static_cast<uint32_t>(fixups[i].size()));
        if (fixups[i].empty()) {
            put32At(meta, r + 16, 1);
        } else {
            // With two resources the records end at 48, so the first array lands there; record 0
            // has its pointer field at 24 and stores 48 - 24 = 24.
            size_t at = meta.size();
            meta.resize(at + 4 * fixups[i].size());
            for (size_t k = 0; k < fixups[i].size(); ++k) put32At(meta, at + 4 * k, fixups[i][k]);
            put32At(meta, r + 16, static_cast<uint32_t>(rel(r + 16, at)));
        }
    }

    // Type table, in order of first use.
    std::vector<uint32_t> tags;
    for (const Res& r : res)
        if (std::find(tags.begin(), tags.end(), r.tag) == tags.end()) tags.push_back(r.tag);

    Layout layout;
    layout.dataOffset = kHeaderSize;
    layout.dataSize = static_cast<uint32_t>(data.size());
    // Sections start on 2048-byte boundaries: 100 bytes of data end at 4196, so the next section
    // begins at 6144.
    size_t end = alignUp(kHeaderSize + data.size(), kSector);
    if (!aux.empty()) {
        layout.auxOffset = static_cast<uint32_t>(end);
        layout.auxSize = static_cast<uint32_t>(aux.size());
        end = alignUp(end + aux.size(), kSector);
    }
    layout.metaOffset = static_cast<uint32_t>(end);
    layout.metaSize = static_cast<uint32_t>(meta.size());
    end = alignUp(end + meta.size(), kSector);
    layout.indexOffset = static_cast<uint32_t>(indexAt);
    layout.locations.assign(location.begin(), location.begin() + userCount);

    std::vector<uint8_t> file(end, 0);
    const char magic[4] = {'r', 'e', 's', '\n'};
    std::memcpy(&file[0], magic, 4);
    file[4] = 7;
    file[5] = 0;
    file[6] = 3;
    put32At(file, 0x08, layout.dataOffset);
    put32At(file, 0x0C, layout.dataSize);
    put32At(file, 0x10, layout.auxOffset);
    put32At(file, 0x14, layout.auxSize);
    put32At(file, 0x18, layout.indexOffset);
    put32At(file, 0x1C, layout.metaOffset);
    put32At(file, 0x20, layout.metaSize);
    put32At(file, 0x24, static_cast<uint32_t>(tags.size()));
    for (size_t i = 0; i < tags.size() && 0x28 + 8 * i + 8 <= kHeaderSize; ++i) {
        size_t e = 0x28 + 8 * i;
        put32At(file, e, tags[i]);
        bent::storeBE16(&file[e + 4], versionOf(tags[i]));
        bent::storeBE16(&file[e + 6], alignmentOf(tags[i]));
    }
    std::copy(data.begin(), data.end(), file.begin() + layout.dataOffset);
    std::copy(aux.begin(), aux.end(), file.begin() + layout.auxOffset);
    std::copy(meta.begin(), meta.end(), file.begin() + layout.metaOffset);
    (void)indexRes;
    if (layoutOut != nullptr) *layoutOut = layout;
    return file;
}

bool ResourceFileWriter::writeFile(const std::string& path) const {
    std::vector<uint8_t> bytes = build();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose() comes first in the condition so that the file is closed even after a short write,
    // and a failure while flushing counts too.
    return std::fclose(f) == 0 && ok;
}

Blob makeMetaInfo(const std::vector<MetaInfoFile>& filesIn) {
    // Sorting must come before the flattening below, because Flat::file is a position in the
    // sorted list.
    std::vector<MetaInfoFile> files = filesIn;
    std::sort(files.begin(), files.end(),
              [](const MetaInfoFile& a, const MetaInfoFile& b) { return a.name < b.name; });
    struct Flat {
        std::string name;
        uint32_t tag;
        size_t file;
    };
    std::vector<Flat> all;
    for (size_t f = 0; f < files.size(); ++f)
        for (const auto& e : files[f].resources) all.push_back(Flat{e.name, e.tag, f});
    std::stable_sort(all.begin(), all.end(),
                     [](const Flat& a, const Flat& b) { return a.name < b.name; });

    Blob b;
    b.put32(static_cast<uint32_t>(files.size()));
    size_t filesField = b.put32(1);
    b.put32(static_cast<uint32_t>(all.size()));
    size_t resField = b.put32(1);
    // Both tables are reserved before any string, so the offsets that entries point to are already
    // fixed. Two files and three resources put the file table at 16, the resource table at 40 and
    // the first name at 76.
    size_t fileTable = b.putZeros(12 * files.size());
    size_t resTable = b.putZeros(12 * all.size());
    if (!files.empty()) b.selfRel(filesField, fileTable);
    if (!all.empty()) b.selfRel(resField, resTable);
    for (size_t i = 0; i < all.size(); ++i) {
        size_t e = resTable + 12 * i;
        b.selfRel(e, b.putString(all[i].name));
        b.selfRel(e + 4, fileTable + 12 * all[i].file);
        b.set32(e + 8, all[i].tag);
    }
    b.align(4);
    for (size_t f = 0; f < files.size(); ++f) {
        size_t e = fileTable + 12 * f;
        b.selfRel(e, b.putString(files[f].name));
        b.align(4);
        // Positions are gathered in ascending order, so each file's list is sorted by resource
        // name as well.
        std::vector<size_t> mine;
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].file == f) mine.push_back(i);
        b.set32(e + 4, static_cast<uint32_t>(mine.size()));
        size_t arr = b.putZeros(4 * mine.size());
        if (mine.empty())
            b.selfRelNull(e + 8);
        else
            b.selfRel(e + 8, arr);
        for (size_t k = 0; k < mine.size(); ++k) b.selfRel(arr + 4 * k, resTable + 12 * mine[k]);
    }
    return b;
}

}  // namespace reswrite
