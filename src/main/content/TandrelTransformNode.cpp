/*
 * Appends nine attributes, counted from TRANSLATE_X, to the base class's record and reads them
 * back in the same order, so save and restore must change together.
 */
#include "main/content/TandrelTransformNode.h"

#include <cmath>

#include "elem/bent/data/BigEndian.h"
#include "elem/bent/data/BitPacker.h"

namespace game {

void TandrelTransformNode::save(bent::BitPacker& packer) {
    mud::TransformNode::save(packer);
    uint8_t bytes[4 * kSavedFloats];
    for (unsigned i = 0; i < kSavedFloats; ++i)
        bent::storeBEF32(bytes + 4 * i, attributes[TRANSLATE_X + static_cast<int>(i)]);
    packer.writeBytes(bytes, sizeof bytes);
}

bool TandrelTransformNode::restore(bent::BitUnpacker& unpacker) {
    bool whole = mud::TransformNode::restore(unpacker);
    for (unsigned i = 0; i < kSavedFloats; ++i) {
        uint8_t b[4];
        if (unpacker.readBytes(b, 4) < 4) {
            whole = false;
            continue;
        }
        float v = bent::loadBEF32(b);
        // A value that is not finite does not end the loop: its four bytes are already consumed,
        // so the fields after it still line up with the record.
        if (!std::isfinite(v)) {
            whole = false;
            continue;
        }
        attributes[TRANSLATE_X + static_cast<int>(i)] = v;
    }
    return whole;
}

void TandrelTransformNode::setTranslate(const bent::Vec3f& v) {
    attributes[TRANSLATE_X] = v.x;
    attributes[TRANSLATE_X + 1] = v.y;
    attributes[TRANSLATE_X + 2] = v.z;
    markChanged(changedBit(TRANSLATE_X));
}

}  // namespace game
