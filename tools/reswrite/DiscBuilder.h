#pragma once

#include <string>

// Builds the game disc from its sources: every folder named NAME.res under
// the content folder becomes the resource file NAME.res at the same place
// on the disc, and each file inside it one resource, named by its path
// within the folder without the extension; the extension gives the type
// (.lua: a script, packed). Files whose names begin with '.' are skipped.
namespace reswrite {

// False, with a message in error, when a source cannot be read, has a type
// the builder does not know, or a file cannot be written.
bool buildDisc(const std::string& contentDir, const std::string& discDir, std::string* error);

}  // namespace reswrite
