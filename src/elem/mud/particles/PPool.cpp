/*
 * Shares one fixed array of particle records among blocks that sit in a ring in address order,
 * with the pool's head as sentinel. The free space is simply the gaps between neighbours, so the
 * ring order must match the addresses after each move. Emission grows a block through resizeBlock,
 * while updatePool trims blocks and closes holes on timers. Growing and compacting can both move a
 * block's records, so pointers into a block must not be kept across either.
 */
#include "elem/mud/particles/PPool.h"

#include <cstring>

#include "elem/bent/core/Die.h"
#include "elem/bent/memory/Heap.h"

namespace mud {

int PPool::s_pAllocCount = 0;

namespace {

PPool* s_pool = nullptr;

void moveRecords(Particle* to, const Particle* from, long count) {
    // The ranges overlap when a block slides by less than its live length, hence memmove.
    if (count > 0 && to != from) std::memmove(to, from, sizeof(Particle) * size_t(count));
}

}  // namespace

// Block ----------------------------------------------------------------------

PBlock::PBlock()
    : next(this),
      prev(this),
      first(nullptr),
      liveEnd(nullptr),
      reservedEnd(nullptr),
      limit(0),
      peak(0) {}

PBlock::~PBlock() {
    // A block that outlives the pool had first cleared by the pool's destructor, so it hands
    // nothing back.
    if (first != nullptr && s_pool != nullptr) s_pool->resizeBlock(this, 0);
    unlink();
}

void PBlock::unlink() {
    next->prev = prev;
    prev->next = next;
    // Linked to itself, the block can be unlinked again without touching its old neighbours.
    next = prev = this;
}

void PBlock::linkAfter(PBlock* b) {
    unlink();
    next = b->next;
    prev = b;
    b->next->prev = this;
    b->next = this;
}

void PBlock::init(int n) {
    // Only the live range is emptied; reserved storage stays with the block for reuse.
    clear();
    if (n < 0) n = 0;
    // No block can ever hold more than the whole pool.
    int most = static_cast<int>(PPool::kPoolBytes / PPool::kBytesPerRecord);
    limit = n < most ? n : most;
}

void PBlock::getEmitRange(int n, Particle** outFirst, Particle** outEnd) {
    *outFirst = *outEnd = liveEnd;
    int used = getLiveCount();
    // Asking for more than the limit leaves is asking for what it leaves,
    // so 4 n below cannot overflow.
    if (n > limit - used) n = limit - used;
    if (n <= 0) return;
    int want = used + n;
    int cap = getCapacity();
    if (want > cap) {
        // Reserves ahead so that steady emission seldom resizes: 10 live of 10 reserved and n = 3
        // asks for 26 records, n = 10 asks for 50, both cut to the limit.
        int grown = used + (n > 4 ? 4 * n : 16);
        if (grown < 16 + used) grown = 16 + used;
        if (2 * cap > grown) grown = 2 * cap;
        if (grown > limit) grown = limit;
        PPool::get()->resizeBlock(this, grown);
        // Read again because the pool may grant less than was asked, or nothing at all.
        cap = getCapacity();
        if (want > cap) want = cap;
        if (first == nullptr) return;
    }
    *outFirst = liveEnd;
    // Both ends are taken after the resize, which may have moved the block.
    liveEnd = first + want;
    *outEnd = liveEnd;
    if (want > peak) peak = want;
}

// Pool -----------------------------------------------------------------------

PPool::PPool(unsigned bytes)
    : storage(nullptr), storageEnd(nullptr), compactTimer(0), shrinkTimer(0) {
    unsigned records = bytes / kBytesPerRecord;
    if (records > 0) {
        storage = static_cast<Particle*>(
            bent::bent_malloc(records * unsigned(sizeof(Particle)), -2, __FILE__, __LINE__));
        if (storage == nullptr)
            bent::die("Out of memory -- allocation of %d bytes failed.",
                      int(records * sizeof(Particle)));
        storageEnd = storage + records;
    }
}

PPool::~PPool() {
    while (head.next != &head) {
        PBlock* b = head.next;
        s_pAllocCount -= b->getCapacity();
        b->first = b->liveEnd = b->reservedEnd = nullptr;
        b->unlink();
    }
    bent::bent_free(storage);
    if (s_pool == this) s_pool = nullptr;
}

PPool* PPool::get() {
    // Lives until program exit.
    if (s_pool == nullptr) s_pool = new PPool(kPoolBytes);
    return s_pool;
}

void PPool::resizeBlock(PBlock* b, int n) {
    // The old capacity comes off and the real new one goes on, since a resize may fall short of n.
    s_pAllocCount -= b->getCapacity();
    resizeBlockInt(b, n);
    s_pAllocCount += b->getCapacity();
}

// Growth tries the gap above the block, then a slide down into the gap below, then a gap
// elsewhere. It may end with less than n, so callers must read the capacity afterwards.
void PPool::resizeBlockInt(PBlock* b, int n) {
    if (n < 0) n = 0;
    const long cap = b->getCapacity();
    const long used = b->getLiveCount();
    if (n <= cap) {
        if (n == cap) return;
        if (n == 0) {
            b->unlink();
            b->first = b->liveEnd = b->reservedEnd = nullptr;
            return;
        }
        b->reservedEnd = b->first + n;
        // Shrinking below the live count drops the records at the end of the range.
        if (n < used) b->liveEnd = b->first + n;
        return;
    }

    // The best room found: [bestStart, bestStart + bestSize), linked after
    // bestAfter; bestReach is how much of it the block takes.
    Particle* bestStart = nullptr;
    long bestSize = 0;
    long bestReach = 0;
    PBlock* bestAfter = nullptr;
    bool found = false;

    if (b->first != nullptr) {
        Particle* after = isHead(b->next) ? storageEnd : b->next->first;
        if (after - b->first >= n) {
            b->reservedEnd = b->first + n;
            return;
        }
        // All the room above is taken even though it is too little, and is kept if no better place
        // turns up.
        if (after - b->first > cap) b->reservedEnd = after;
        long room = b->getCapacity();
        Particle* before = isHead(b->prev) ? storage : b->prev->reservedEnd;
        long span = b->reservedEnd - before;
        if (span >= n) {
            // The reserved end stays put and the start moves down: with the block below ending at
            // 100, this one at 120 to 150 and n = 40, first becomes 110.
            Particle* to = b->reservedEnd - n;
            moveRecords(to, b->first, used);
            b->first = to;
            b->liveEnd = to + used;
            return;
        }
        (void)room;
        // The joined span is the fallback that any other gap has to beat.
        bestStart = before;
        bestSize = span;
        bestReach = span;
        bestAfter = b->prev;
    }

    // From the top down: the first gap that fits, placed as high as the
    // block below can never reach, or else the largest gap.
    Particle* top = storageEnd;
    for (PBlock* o = head.prev; !isHead(o); o = o->prev) {
        long gap = top - o->reservedEnd;
        if (gap > bestSize) {
            bestStart = o->reservedEnd;
            bestSize = bestReach = gap;
            bestAfter = o;
            if (gap >= n) {
                // Measured in records from o's first, so no pointer runs
                // past the storage.
                long reach = (top - o->first) - o->limit;
                long size = reach > n ? reach : n;
                // Leaves the block below room to grow to its limit. With top at 2000, that block
                // starting at 1000 with limit 300, and n = 100, the new start is 1300. If that
                // leaves fewer than n, the block sits flush against top.
                bestStart = top - size;
                bestReach = n;
                found = true;
                break;
            }
        }
        top = o->first;
    }
    // Last comes the gap under the lowest block, which is the whole store when no block is linked.
    if (!found) {
        long gap = top - storage;
        if (gap > bestSize) {
            bestStart = storage;
            bestSize = bestReach = gap;
            bestAfter = &head;
        }
    }

    // A move that gains no capacity is not worth making, so the block stays where it is.
    if (bestSize <= b->getCapacity() || bestStart == nullptr) return;
    long take = bestReach < n ? bestReach : n;
    moveRecords(bestStart, b->first, used);
    b->first = bestStart;
    b->liveEnd = bestStart + used;
    b->reservedEnd = bestStart + take;
    if (bestAfter != b) b->linkAfter(bestAfter);
}

void PPool::shrinkBlocks() {
    for (PBlock* b = head.next; !isHead(b);) {
        // Resizing to 0 unlinks the block: take the next one first.
        PBlock* following = b->next;
        // Half as much again as the recent peak: a peak of 40 keeps 60 records, and a peak of 0
        // gives up the storage.
        int target = b->peak + b->peak / 2;
        if (b->getCapacity() > target) resizeBlock(b, target);
        b->peak = b->getLiveCount();
        b = following;
    }
}

void PPool::compactPool() {
    if (isHead(head.next)) return;
    // Nothing moves while the highest block ends within the lower half of the store.
    if (head.prev->reservedEnd - storage <= getRecordCount() / 2) return;
    Particle* dest = storage;
    int total = 0;
    for (PBlock* b = head.next; !isHead(b);) {
        PBlock* handled = b;
        if (b->first != dest) {
            PBlock* high = head.prev;
            // A hole is filled by the topmost block if its whole reserve fits, which lowers the
            // top at once; otherwise b itself slides down.
            if (high != b && high->getCapacity() <= b->first - dest) {
                high->linkAfter(b->prev);
                handled = high;
            }
            long shift = handled->first - dest;
            int live = handled->getLiveCount();
            // Only live records are copied; the reserve behind them moves with the pointers alone.
            moveRecords(dest, handled->first, live);
            handled->first -= shift;
            handled->liveEnd -= shift;
            handled->reservedEnd -= shift;
            total += live;
        }
        dest = handled->reservedEnd;
        // Bounds the copying in one pass. The test follows the move, so the last block may
        // overshoot it; remaining holes wait for a later pass.
        if (total >= kMaxCompactMove) break;
        // When the topmost block was put in front, b is tried again against what is left of the
        // hole.
        if (handled == b) b = b->next;
    }
}

void PPool::updatePool(float dt) {
    // Shrinking runs before compacting, so when both are due the room just freed can be closed in
    // the same call. Timers restart from 0, so a long dt causes one pass and not several.
    shrinkTimer += dt;
    if (shrinkTimer >= kShrinkPeriod) {
        shrinkTimer = 0.0f;
        shrinkBlocks();
    }
    compactTimer += dt;
    if (compactTimer >= kCompactPeriod) {
        compactTimer = 0.0f;
        compactPool();
    }
}

void updateParticlePool(float dt) { PPool::get()->updatePool(dt); }

int getAllocatedParticleCount() { return PPool::s_pAllocCount; }

}  // namespace mud
