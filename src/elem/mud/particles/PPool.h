#pragma once

#include "elem/mud/particles/Particle.h"

namespace mud {

class PPool;

// A system's run of records in the pool: live records [first, liveEnd),
// reserved [first, reservedEnd). A block without storage is linked to
// itself and is in no pool list.
class PBlock {
public:
    PBlock();
    // Gives its storage back to the pool.
    ~PBlock();
    PBlock(const PBlock&) = delete;
    PBlock& operator=(const PBlock&) = delete;

    // Empties the live range; the limit becomes max(0, limit), cut to the
    // pool's size.
    void init(int limit);
    void clear() { liveEnd = first; }

    // Appends up to n records to the live range and returns them as
    // [*outFirst, *outEnd); the caller fills every one. n <= 0, a reached
    // limit or a crowded pool give fewer (possibly none): the range never
    // reaches past the block's reserved end, nor that past the pool's end.
    void getEmitRange(int n, Particle** outFirst, Particle** outEnd);
    // Live end moved back to end (sinks close their gaps in place).
    void setLiveEnd(Particle* end) { liveEnd = end; }

    int getLiveCount() const { return static_cast<int>(liveEnd - first); }
    int getCapacity() const { return static_cast<int>(reservedEnd - first); }
    Particle* begin() const { return first; }
    Particle* end() const { return liveEnd; }
    bool isLinked() const { return next != this; }

    PBlock* next;
    PBlock* prev;
    Particle* first;
    Particle* liveEnd;
    Particle* reservedEnd;
    int limit;
    // The highest live count asked for since the last shrink.
    int peak;

private:
    friend class PPool;
    void unlink();
    void linkAfter(PBlock* b);
};

// The one store of particle records for every system, so that particles
// never allocate: blocks grow on emission, are trimmed back every 3.33 s
// and slid down to close holes every 0.5 s.
class PPool {
public:
    static constexpr unsigned kPoolBytes = 96000;
    static constexpr unsigned kBytesPerRecord = 48;
    static constexpr int kMaxCompactMove = 1000;
    static constexpr float kShrinkPeriod = 3.33f;
    static constexpr float kCompactPeriod = 0.5f;

    explicit PPool(unsigned bytes);
    // Empties every block (without moving particles) and frees the storage.
    ~PPool();
    PPool(const PPool&) = delete;
    PPool& operator=(const PPool&) = delete;

    // The pool every block draws on, made on first use.
    static PPool* get();

    // Sets a block's capacity in records; the caller keeps s_pAllocCount.
    void resizeBlockInt(PBlock* b, int n);
    // resizeBlockInt with s_pAllocCount kept right.
    void resizeBlock(PBlock* b, int n);
    void shrinkBlocks();
    void compactPool();
    void updatePool(float dt);

    int getRecordCount() const { return static_cast<int>(storageEnd - storage); }
    // Lowest and highest block; the head itself when there are none.
    PBlock* lowest() { return head.next; }
    PBlock* highest() { return head.prev; }
    bool isHead(const PBlock* b) const { return b == &head; }

    Particle* storage;
    Particle* storageEnd;
    // The list head: next is the lowest block, prev the highest.
    PBlock head;
    float compactTimer;
    float shrinkTimer;

    // The reserved capacity of all blocks together.
    static int s_pAllocCount;
};

// Makes the pool on first use, then runs its timers. Game time only.
void updateParticlePool(float dt);
int getAllocatedParticleCount();

}  // namespace mud
