/*
 * Advances a time through the current segment and hops along branch lists when a segment may be
 * left. The playing state lives in the node's attributes, so an update starts from the segment
 * number and time stored there and writes both back. A segment number out of range ends the update
 * early.
 */
#include "elem/mud/nodes/SequencerNode.h"

#include <cstdlib>

#include "elem/bent/data/BigEndian.h"

namespace mud {

int SequencerNode::getSegmentCount() const {
    int n = record->loadS32(kCountOffset);
    // Four attributes precede the segments, four belong to each, and the custom ones are not
    // counted: 22 attributes with 2 custom leave room for (22 - 2 - 4) / 4 = 4.
    int room = (numAttributes() - static_cast<int>(record->getCustomNumericCount()) - 4) / 4;
    if (n > room) n = room;
    return n < 0 ? 0 : n;
}

const signed char* SequencerNode::getBranches(int k) const {
    const uint8_t* table = static_cast<const uint8_t*>(record->loadRel(kBranchesOffset));
    if (table == nullptr) return nullptr;
    return static_cast<const signed char*>(bent::loadSelfRel(table + 4 * (k - 1)));
}

int SequencerNode::currentSegment(int n) const {
    float f = attributes[CURRENT_SEG];
    if (!(f >= 1.0f && f < static_cast<float>(n) + 1.0f)) return 0;
    return static_cast<int>(f);
}

bool SequencerNode::restore(bent::BitUnpacker& unpacker) {
    int n = getSegmentCount();
    // Clears the mark of the old segment before its number is overwritten.
    if (int s = currentSegment(n)) segAttr(s, ACTIVE) = 0.0f;
    bool ok = Node::restore(unpacker);
    // The next update marks the restored segment again.
    if (int s = currentSegment(n)) segAttr(s, ACTIVE) = 0.0f;
    return ok;
}

void SequencerNode::updateNode(unsigned) {
    float* a = attributes;
    if (a[ENABLE] == 0.0f) return;
    int n = getSegmentCount();
    int s = currentSegment(n);
    if (s == 0) return;

    float r = a[RATE] > 0.0f ? a[RATE] : 0.0f;
    float step = r * getFrameSeconds();
    float end = segAttr(s, END);
    float t;
    bool done;
    // A segment whose START lies above its END plays backwards.
    if (segAttr(s, START) <= end) {
        t = a[CURRENT_TIME] + step;
        done = t >= end;
    } else {
        t = a[CURRENT_TIME] - step;
        done = t <= end;
    }

    int cur = s;
    for (int i = 0;; ++i) {
        int next = 0;
        if (const signed char* b = getBranches(cur)) {
            for (; *b != 0; ++b) {
                int e = *b;
                int k = std::abs(e);
                // Entries naming no segment are outside the format.
                if (k > n || segAttr(k, SEG_ENABLE) == 0.0f) continue;
                if (e > 0 && !done) continue;
                next = k;
                break;
            }
        }
        if (next == 0) {
            // The overshoot is dropped, so the time rests exactly on END.
            if (done) t = segAttr(cur, END);
            break;
        }
        cur = next;
        t = segAttr(cur, START);
        done = segAttr(cur, START) == segAttr(cur, END);
        // Back at the segment this update began with: the walk ends, and the segment plays again
        // from START at the next update.
        if (cur == s) {
            done = false;
            break;
        }
        // A loop of zero-length segments ends here.
        if (i > n) {
            done = true;
            break;
        }
    }

    a[CURRENT_TIME] = t;
    a[CURRENT_SEG] = static_cast<float>(cur);
    segAttr(s, ACTIVE) = 0.0f;
    segAttr(cur, ACTIVE) = 1.0f;
    if (!done) flagSelf();
}

}  // namespace mud
