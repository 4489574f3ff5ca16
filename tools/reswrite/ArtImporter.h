#pragma once

#include <string>
#include <vector>

#include "reswrite/DiscBuilder.h"
#include "reswrite/ResourceWriter.h"
#include "reswrite/SurfaceWriter.h"

// Pictures drawn here, at disc build time, from a one-line description
// (source type ".art"), so the disc carries no picture of unknown origin.
// Each kind is drawn in ArtImporter.cpp from discs, bands and rectangles in
// fixed colours; the same description always gives the same texels.
//
//   banner          96 x 32, one frame, 8-bit indices with an RGB5A3
//                   palette: the memory card's banner (the three children
//                   under a moon, the eldest holding the umbrella up)
//   icon N          32 x 32, N frames (1 to 8), indexed as the banner: the
//                   card's icon, an umbrella drifting to and fro
//   button          256 x 64 RGBA8: a menu button, rounded and bevelled
//   button bright   the same, lit: the focused button
//   loading         32 x 32 RGBA8: one soft dot of the waiting ring
namespace reswrite {

// Draws the pictures of a description and the surface format they take;
// false with the reason in error for an unknown or malformed description.
bool drawArt(const std::string& description, std::vector<Picture>* frames, SurfaceDesc* desc,
             std::string* error);

// The disc builder's importer of ".art" sources: "memcard/gcbanner.tif.art"
// gives the surface "memcard/gcbanner.tif".
bool importArt(ResourceFileWriter& writer, const DiscSource& src, std::string* error);

}  // namespace reswrite
