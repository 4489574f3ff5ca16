#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Builds the game disc from its sources: every folder named NAME.res under
// the content folder becomes the resource file NAME.res at the same place
// on the disc, and each file inside it one resource, named by its path
// within the folder without the extension; the extension gives the type
// (.lua: a script, packed; .wav: a sound, ADPCM; .tone: a sound made here
// from "sine HZ SECONDS LEVEL", then "loop" for a looping one; .png: a surface, RGBA8, one level;
// .effect: an effect graph, see EffectImporter.h). Files whose names begin with
// '.' are skipped. Beside them it writes the developer tools' lists:
// "levellist.res" (the keys of the start-up script's levels table) and
// "animlist.res" (where each body and animation of the disc lies).
namespace reswrite {

// One source file of a resource folder, for the importers.
struct DiscSource {
    std::string name;            // the resource name (path in the folder, no extension)
    std::filesystem::path path;  // where the source lies
    const std::vector<uint8_t>& bytes;
    std::filesystem::path contentDir;  // the content folder the disc is built from
};

// False, with a message in error, when a source cannot be read, has a type
// the builder does not know, or a file cannot be written.
bool buildDisc(const std::string& contentDir, const std::string& discDir, std::string* error);

}  // namespace reswrite
