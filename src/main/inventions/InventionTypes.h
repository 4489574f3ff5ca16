#pragma once

namespace game {

// Registers every invention kind with the factory; called once from init.
void registerInventionTypes();

}  // namespace game
