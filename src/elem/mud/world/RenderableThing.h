#pragma once

#include "elem/bent/geometry/BoundingBox.h"
#include "elem/mud/render/Renderable.h"
#include "elem/mud/world/Thing.h"

namespace mud {

// A thing that is also drawn: its drawable stays registered in the cell the
// thing occupies, and its drawing extents are its box in the thing tree.
class RenderableThing : public Thing, public Renderable {
public:
    RenderableThing() = default;
    // Leaves its cell's drawables first, whenever the cell-portal graph
    // still knows that cell.
    ~RenderableThing() override;

    void onCellChanged(Cell* old, Cell* now) override;
    const bent::BoundingBox& getRenderExtents() const override { return box; }
    Thing* getThing() override { return this; }
};

}  // namespace mud
