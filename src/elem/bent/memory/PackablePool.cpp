/*
 * Keeps movable blocks in one region through two rings of records: the blocks in address order,
 * each starting where the one before ends, and the spare records. Allocation splits a free block,
 * freeing merges it with free neighbours, and compaction slides the used blocks down so that the
 * free space forms one block at the end. Compaction can run inside allocMovableBlock and
 * allocPermanent, so an address read from a block may go stale at either call; listeners are how
 * users follow the moves.
 */
#include "elem/bent/memory/PackablePool.h"

#include <cstdint>
#include <cstring>

#include "elem/bent/core/Die.h"
#include "elem/bent/memory/Heap.h"

namespace bent {

PackablePool* PackablePool::make(int size, int maxBlocks) {
    unsigned raised = (static_cast<unsigned>(size < 0 ? 0 : size) + 31) & ~31u;
    void* memory = bent_aligned_malloc(32, raised, -1, __FILE__, __LINE__);
    if (memory == nullptr) die("Out of memory -- allocation of %d bytes failed.", raised);
    return new PackablePoolImp(memory, raised, true, maxBlocks);
}

PackablePool* PackablePool::make(void* memory, int size, int maxBlocks) {
    uintptr_t m = reinterpret_cast<uintptr_t>(memory);
    uintptr_t skip = ((m + 31) & ~uintptr_t(31)) - m;
    long long usable = static_cast<long long>(size) - static_cast<long long>(skip);
    // Whole 32-byte units only: 100 bytes at an address 8 past a boundary skip 24, leave 76 and
    // give a pool of 64.
    unsigned total = usable > 0 ? static_cast<unsigned>(usable) & ~31u : 0;
    // The blocks start where the size was counted from, 32-byte aligned.
    return new PackablePoolImp(static_cast<char*>(memory) + skip, total, false, maxBlocks);
}

}  // namespace bent

using bent::PackablePool;

PackablePoolImp::PackablePoolImp(void* memory, unsigned size, bool owns, int maxBlocks)
    : totalSize(size),
      movableSize(static_cast<int>(size)),
      base(static_cast<char*>(memory)),
      ownsMemory(owns ? 1 : 0),
      bytesInUse(0),
      peakBytesInUse(0),
      records(nullptr),
      recordCount(0),
      rover(nullptr) {
    if (maxBlocks < 0) bent::die("PackablePool with %d block records.", maxBlocks);
    // One record more than the blocks asked for, because the free space left beside them needs a
    // record too.
    recordCount = maxBlocks + 1;
    records = new Block[recordCount];
    for (int i = 0; i < recordCount; ++i) freeRecords.insertPrev(&records[i].link);
    Block* whole = takeRecord();
    whole->setRange(base, movableSize);
    blocks.insertPrev(&whole->link);
    rover = whole;
}

PackablePoolImp::~PackablePoolImp() {
    // Listeners hear of the unload while the memory and the records still exist.
    for (Block* b = firstBlock(); b != nullptr; b = nextBlock(b))
        if (b->inUse) b->unload(bent::UNLOAD_IMMEDIATE);
    if (ownsMemory) bent::bent_aligned_free(base);
    delete[] records;
}

// Listeners are not told. Space cut by allocPermanent stays cut, since the new free block spans
// movableSize and not totalSize.
void PackablePoolImp::init() {
    while (Block* b = firstBlock()) giveBack(b);
    bytesInUse = 0;
    peakBytesInUse = 0;
    Block* whole = takeRecord();
    whole->setRange(base, movableSize);
    blocks.insertPrev(&whole->link);
    rover = whole;
}

void PackablePoolImp::getBackingStore(void*& b, unsigned int& size) {
    b = base;
    size = totalSize;
}

int PackablePoolImp::spareRecords() const {
    int n = 0;
    for (const bent::Circular* c = freeRecords.next; c != &freeRecords; c = c->next) ++n;
    return n;
}

PackablePool::Block* PackablePoolImp::takeRecord() {
    if (freeRecords.alone()) return nullptr;
    Block* b = static_cast<Block::Link*>(freeRecords.next)->block;
    b->link.removeNode();
    b->inUse = 0;
    return b;
}

void PackablePoolImp::giveBack(Block* b) {
    b->inUse = 0;
    freeRecords.insertPrev(&b->link);
}

// Goes once round the ring from the rover, wrapping at the end, and returns null when it is back
// where it began.
PackablePool::Block* PackablePoolImp::search(int size) {
    Block* first = rover != nullptr ? rover : firstBlock();
    if (first == nullptr) return nullptr;
    Block* b = first;
    do {
        if (!b->inUse && b->size >= size) return b;
        b = nextBlock(b);
        if (b == nullptr) b = firstBlock();
    } while (b != first);
    return nullptr;
}

PackablePool::Block* PackablePoolImp::allocMovableBlock(int size) {
    if (size < 0) return nullptr;
    size = (size + 31) & ~31;
    // The split below needs a record for the remainder. Compaction can gain some by folding
    // several free blocks into one.
    if (freeRecords.alone()) {
        compactMovableBlocks();
        if (freeRecords.alone()) return nullptr;
    }
    // Here the free space is too small in total, so moving blocks could not help.
    if (static_cast<long long>(size) + bytesInUse > movableSize) {
        dumpStats();
        return nullptr;
    }
    Block* b = search(size);
    if (b == nullptr) {
        compactMovableBlocks();
        b = search(size);
        if (b == nullptr) return nullptr;
    }
    // A 96-byte block asked for 40 bytes keeps 64 and leaves a free block of 32 right after it.
    if (b->size > size) {
        if (Block* rest = takeRecord()) {
            rest->setRange(static_cast<char*>(b->start) + size, b->size - size);
            b->link.insertNext(&rest->link);
            b->setRange(b->start, size);
        }
    }
    b->inUse = 1;
    // The next search starts behind this block, usually in the remainder just split off.
    rover = nextBlock(b);
    if (rover == nullptr) rover = firstBlock();
    bytesInUse += b->size;
    if (bytesInUse > peakBytesInUse) peakBytesInUse = bytesInUse;
    return b;
}

void PackablePoolImp::freeMovableBlock(Block* b) {
    if (b == nullptr) return;
    // A second free would merge the record twice and corrupt the counts.
    if (!b->inUse) bent::die("PackablePool: freeing a block that is not in use.");
    // Unloading comes before the merge, so listeners still see the block's own start and size.
    b->unload(bent::UNLOAD_IMMEDIATE);
    bytesInUse -= b->size;
    Block* prev = prevBlock(b);
    // Merging both ways keeps free blocks from lying side by side: 64 bytes freed between free
    // blocks of 32 and 96 become one block of 192, and two records go spare.
    if (prev != nullptr && !prev->inUse) {
        prev->size += b->size;
        giveBack(b);
        b = prev;
    }
    Block* next = nextBlock(b);
    if (next != nullptr && !next->inUse) {
        b->size += next->size;
        giveBack(next);
    }
    b->inUse = 0;
    // The old rover may be a record that was just given back, so it must not be kept.
    rover = firstBlock();
}

void PackablePoolImp::compactMovableBlocks() {
    char* dest = base;
    bent::Circular* n = blocks.next;
    while (n != &blocks) {
        Block* b = blockAt(n);
        // The next node is read first because giveBack moves this one to the spare ring.
        n = n->next;
        if (!b->inUse) {
            giveBack(b);
            continue;
        }
        if (b->start != dest) {
            // Only an active block is activated again after the move; one that was unloaded, or on
            // its way there, ends unloaded.
            bool wasActive = b->state == bent::MonitoredMemoryRange::ACTIVE;
            b->unload(bent::UNLOAD_IMMEDIATE);
            // The old and new places can overlap when the gap is smaller than the block, hence
            // memmove.
            std::memmove(dest, b->start, static_cast<size_t>(b->size));
            b->setRange(dest, b->size);
            if (wasActive) b->activate();
        }
        dest += b->size;
    }
    long long freeSpace = static_cast<long long>(base + movableSize - dest);
    if (freeSpace != 0) {
        if (Block* f = takeRecord()) {
            f->setRange(dest, static_cast<int>(freeSpace));
            blocks.insertPrev(&f->link);
        }
    }
    // This is the free block at the end when there is one, so the next search tries it first.
    rover = lastBlock();
}

void* PackablePoolImp::allocPermanent(int size) {
    if (size < 0) return nullptr;
    size = (size + 31) & ~31;
    for (int attempt = 0; attempt < 2; ++attempt) {
        Block* last = lastBlock();
        if (last != nullptr && !last->inUse && last->size >= size) {
            // Cuts from the high end, so the free block keeps its start: 40 bytes from a 96-byte
            // block at offset 160 take 64, returning offset 192 and leaving 32. A block cut to 0
            // bytes stays in the ring.
            last->size -= size;
            movableSize -= size;
            return static_cast<char*>(last->start) + last->size;
        }
        if (attempt == 0) compactMovableBlocks();
    }
    return nullptr;
}
