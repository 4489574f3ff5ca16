#pragma once

namespace game {

// A replay check for headless runs: with TANDREL_STATE naming a file, every
// 30th tick of a game level appends one line of what the player would see
// change,
//   tick T level NAME child I pos X Y Z cell C hash H
// the active child's position, the active camera's cell (-1 none) and an
// FNV-1a hash over the whole squad's and the camera's poses. Two runs of
// the same input script give the same lines.
void reportState(unsigned tick);

// The hash of the line above, for the running level (0 without a squad).
unsigned stateHash();

}  // namespace game
