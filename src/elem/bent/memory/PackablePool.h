#pragma once

#include "elem/bent/core/Circular.h"
#include "elem/bent/memory/MemoryRange.h"

namespace bent {

// A fixed region of movable blocks. Blocks are memory ranges: before a
// block moves its listeners are told to let go (immediate unload), and
// after it they are told its new place (activation).
class PackablePool {
public:
    // A block record; its range is what users hold and listen to.
    class Block : public MonitoredMemoryRange {
    public:
        struct Link : Circular {
            Block* block;
        };
        Block() { link.block = this; }

        Link link;
        int inUse = 0;
    };

    virtual void getBackingStore(void*& base, unsigned int& size) = 0;
    // Null when no record is spare or the space is short, even after
    // compaction.
    virtual Block* allocMovableBlock(int size) = 0;
    virtual void freeMovableBlock(Block* block) = 0;
    virtual void compactMovableBlocks() = 0;
    // Memory cut for good from the end of the pool; null when it cannot be.
    virtual void* allocPermanent(int size) = 0;
    virtual ~PackablePool() {}
    virtual void dumpStats() {}

    // Over memory allocated (32-byte aligned) from the current heap.
    static PackablePool* make(int size, int maxBlocks);
    static PackablePool* make(void* memory, int size, int maxBlocks);
};

}  // namespace bent

// The pool itself: blocks in address order cover the movable area without
// gaps; allocation is next-fit from the rover.
class PackablePoolImp : public bent::PackablePool {
public:
    PackablePoolImp(void* memory, unsigned size, bool ownsMemory, int maxBlocks);
    ~PackablePoolImp() override;

    void getBackingStore(void*& base, unsigned int& size) override;
    Block* allocMovableBlock(int size) override;
    void freeMovableBlock(Block* block) override;
    void compactMovableBlocks() override;
    void* allocPermanent(int size) override;

    // Forgets every block and starts over with one free block.
    void init();

    Block* firstBlock() const { return blockAt(blocks.next); }
    Block* lastBlock() const { return blockAt(blocks.prev); }
    // The block after b in address order, or null.
    Block* nextBlock(const Block* b) const { return blockAt(b->link.next); }
    Block* prevBlock(const Block* b) const { return blockAt(b->link.prev); }
    int spareRecords() const;

    unsigned totalSize;
    int movableSize;
    char* base;
    int ownsMemory;
    int bytesInUse;
    int peakBytesInUse;
    bent::Circular freeRecords;
    Block* records;
    int recordCount;
    bent::Circular blocks;
    Block* rover;

private:
    Block* blockAt(bent::Circular* node) const {
        return node == &blocks ? nullptr : static_cast<Block::Link*>(node)->block;
    }
    Block* takeRecord();
    void giveBack(Block* b);
    Block* search(int size);
};
