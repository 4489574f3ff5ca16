#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/memory/Heap.h"
#include "elem/bent/memory/StackMem.h"
#include "elem/mud/resource/ResourceLoadHook.h"
#include "elem/resdata/BodyAnimResource.h"
#include "elem/resdata/BodyResource.h"
#include "elem/resdata/ResourceFileHeader.h"
#include "reswrite/BodyWriter.h"
#include "reswrite/ResourceWriter.h"

namespace bodytest {

inline void initScratch() {
    static std::vector<char> scratch(0x20000);
    bent::stackAllocInitThread(scratch.data(), static_cast<unsigned>(scratch.size()));
}

// The data section of a written file in the arena, every resource noted as
// loaded (so its load checks run) in file order; unloaded again at the end.
class LoadedData {
public:
    explicit LoadedData(const reswrite::ResourceFileWriter& w) {
        reswrite::Layout layout;
        std::vector<uint8_t> file = w.build(&layout);
        data_ = static_cast<uint8_t*>(
            bent::bent_aligned_malloc(64, layout.dataSize + 64, -2, __FILE__, __LINE__));
        std::memcpy(data_, file.data() + layout.dataOffset, layout.dataSize);
        const twig::ResourceFileMetaData* md =
            twig::ResourceFileMetaData::at(file.data() + layout.metaOffset);
        for (uint32_t i = 0; i < md->count(); ++i) {
            const uint8_t* r = md->records() + twig::ResourceFileMetaData::kRecordSize * i;
            records_.push_back({twig::ResourceFileMetaData::recordTag(r),
                                twig::ResourceFileMetaData::recordLocation(r),
                                twig::ResourceFileMetaData::recordSize(r)});
        }
        try {
            for (const Record& r : records_) {
                mud::noteLoad(r.tag, data_ + r.location, static_cast<int>(r.size));
                ++noted_;
            }
        } catch (...) {
            // A refused file (under a die trap) leaves nothing noted.
            release();
            throw;
        }
    }
    ~LoadedData() { release(); }
    LoadedData(const LoadedData&) = delete;
    LoadedData& operator=(const LoadedData&) = delete;

    // The number of the writer's first resource of the tag: a body's
    // materials and mesh come before it and its clips after it.
    int indexOf(const char (&kind)[5]) const {
        for (size_t i = 0; i < records_.size(); ++i)
            if (records_[i].tag == reswrite::tag(kind)) return int(i);
        return -1;
    }
    // Resource number i of the writer.
    template <class T>
    T* at(int i) const {
        return reinterpret_cast<T*>(data_ + records_[size_t(i)].location);
    }

private:
    void release() {
        for (size_t i = 0; i < noted_; ++i)
            mud::noteUnload(records_[i].tag, data_ + records_[i].location,
                            static_cast<int>(records_[i].size));
        noted_ = 0;
        bent::bent_aligned_free(data_);
        data_ = nullptr;
    }
    struct Record {
        uint32_t tag, location, size;
    };
    uint8_t* data_ = nullptr;
    std::vector<Record> records_;
    size_t noted_ = 0;
};

// A root bone at (1, 0, 0) and a tip 2 up from it; a marker "hand" and a
// motion marker "motion".
inline reswrite::BodyDesc twoBones() {
    reswrite::BodyDesc d;
    reswrite::BoneDesc root;
    root.name = "root";
    root.bind[8] = 1;
    reswrite::BoneDesc tip;
    tip.name = "tip";
    tip.parent = 0;
    tip.bind[9] = 2;
    d.bones = {root, tip};
    reswrite::MarkerDesc hand;
    hand.name = "hand";
    hand.defaults[8] = 5;
    reswrite::MarkerDesc motion;
    motion.name = "motion";
    d.markers = {hand, motion};
    d.motionMarker = 1;
    return d;
}

// An animation holding the root's attribute first.. at constant values.
inline reswrite::AnimDesc holdRoot(unsigned first, std::vector<float> values, float duration = 1) {
    reswrite::AnimDesc a;
    a.duration = duration;
    a.boneChannels.push_back(reswrite::constantCurve("root", first, values));
    return a;
}

}  // namespace bodytest
