#include "elem/mud/nodes/LocatorNode.h"

#include "elem/bent/data/BigEndian.h"

namespace mud {

LocatorNode* LocatorNode::isLocatorNode() { return this; }
void LocatorNode::updateNode(unsigned) {}

twig::CellSet LocatorNode::getCells() const {
    twig::CellSet cells;
    uint32_t n = static_cast<uint32_t>(record->loadS32(kCellCountOffset));
    const uint8_t* ids = static_cast<const uint8_t*>(record->loadRel(kCellListOffset));
    if (ids == nullptr) return cells;
    if (n > static_cast<uint32_t>(twig::CellSet::kMaxCells)) n = twig::CellSet::kMaxCells;
    for (uint32_t i = 0; i < n; ++i) cells.add({bent::loadBE16(ids + 2 * i)});
    return cells;
}

PlayerLocationNode* PlayerLocationNode::isPlayerLocationNode() { return this; }
GameSaveControlNode* GameSaveControlNode::isGameSaveControlNode() { return this; }
CameraNode* CameraNode::isCameraNode() { return this; }
void HelpNode::updateNode(unsigned) {}
void LevelSwitchNode::updateNode(unsigned) {}

}  // namespace mud
