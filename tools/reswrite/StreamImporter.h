#pragma once

#include <string>

#include "reswrite/DiscBuilder.h"
#include "reswrite/ResourceWriter.h"

namespace reswrite {

// A ".music" source: a stream track synthesised from its description
// (synthesiseMusic), named by its path in the folder.
bool importMusic(ResourceFileWriter& writer, const DiscSource& src, std::string* error);

}  // namespace reswrite
