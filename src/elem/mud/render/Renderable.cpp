#include "elem/mud/render/Renderable.h"

#include <cfloat>

namespace mud {

Renderable::~Renderable() = default;

float Renderable::getMaxDistance() { return FLT_MAX; }

int Renderable::getCells(Cell***) { return 0; }

void Renderable::setAlpha(float) {}

void Renderable::setLODAlpha(float) {}

bool Renderable::isDrawableEffect(Renderable*) { return false; }

int Renderable::getObjectType() { return 1; }

float Renderable::getSortOffset() const { return 0.0f; }

int Renderable::getShaderHandle() { return -1; }

void Renderable::setupRender(const RenderableInfo&) {}

void Renderable::renderSelf(int pass, const RenderableInfo&) { renderSelf(pass); }

void Renderable::renderSelf(int) {}

bool Renderable::isACritter() { return false; }

bool Renderable::receivesShadows() { return false; }

}  // namespace mud
