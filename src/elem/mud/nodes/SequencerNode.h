#pragma once

#include "elem/mud/nodes/Node.h"

namespace mud {

// Plays numbered time segments and branches between them ("sequencer").
// Segment k (1-based) has attributes Active, Enable, Start and End at 4k to
// 4k + 3. The record holds the segment count at offset 28 and, at 32, a
// pointer to one pointer per segment to its branch list: signed bytes ended
// by 0, each naming a segment to enter, a positive one only once the
// segment has run to its end, a negative one at any moment.
class SequencerNode : public Node {
public:
    enum Attr { ENABLE = 0, RATE, CURRENT_SEG, CURRENT_TIME };
    enum SegmentAttr { ACTIVE = 0, SEG_ENABLE, START, END };
    static constexpr unsigned kCountOffset = 28;
    static constexpr unsigned kBranchesOffset = 32;

    bool restore(bent::BitUnpacker& unpacker) override;
    void updateNode(unsigned changedMask) override;

    // The segments the record has and the attributes hold.
    int getSegmentCount() const;
    // Segment k's branch list, null when it has none.
    const signed char* getBranches(int k) const;

private:
    float& segAttr(int k, SegmentAttr a) { return attributes[4 * k + a]; }
    // The current segment when it is one of the segments, else 0.
    int currentSegment(int n) const;
};

}  // namespace mud
