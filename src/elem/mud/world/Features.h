#pragma once

namespace mud {

// Feature bits: named bits of the 32-bit mask every thing carries. A name
// that was never defined stands for bit 31.
constexpr unsigned int kUnknownFeature = 0x80000000u;
// The bit "player" names: the critter the pad drives.
constexpr unsigned int kPlayerFeature = 0x1000000u;

// Defines the engine's names: "player", "camera", "thing", "obstacle",
// "none" and "all".
void featuresInit();

// Sets the value of a name, adding it when new. The table keeps the pointer,
// so the name's storage must outlive it.
void defineFeature(const char* name, int value);

// The OR of the values of the space-separated names in text; null gives 0.
unsigned int featuresFromString(const char* text);

}  // namespace mud
