// Encodes the sample disc's movies: every "NAME.movie" description under
// the content folder ("size W H", "frames N", "rate FPS", "sound HZ LEVEL
// CHANNELS", one per line, all optional) becomes NAME.bik at the same place
// on the disc.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "makemovie/MovieEncoder.h"

namespace fs = std::filesystem;

namespace {

// Sets only the fields whose lines appear, so a field left out keeps the default of MovieDesc.
// Stops at the first line it cannot read and quotes it in error; the lines before it have already
// changed desc by then.
bool readSpec(const fs::path& p, makemovie::MovieDesc* desc, std::string* error) {
    std::ifstream in(p);
    if (!in) {
        *error = "cannot read " + p.string();
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        // A blank line gives no key, and a key starting with '#' marks a comment, so both are
        // passed over. The extraction is tested first, which makes key[0] a real character.
        if (!(words >> key) || key[0] == '#') continue;
        bool ok = true;
        // Words after the expected values are not looked at, so "size 320 240 wide" reads as 320
        // by 240. A key given twice keeps its later values.
        if (key == "size")
            ok = static_cast<bool>(words >> desc->width >> desc->height);
        else if (key == "frames")
            ok = static_cast<bool>(words >> desc->frames);
        else if (key == "rate")
            ok = static_cast<bool>(words >> desc->frameRate);
        else if (key == "sound")
            ok = static_cast<bool>(words >> desc->toneHz >> desc->level >> desc->channels);
        else
            ok = false;
        if (!ok) {
            *error = p.string() + ": cannot read \"" + line + "\"";
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: makemovie CONTENT-FOLDER DISC-FOLDER\n");
        return 2;
    }
    const fs::path content = argv[1], disc = argv[2];
    std::error_code ec;
    for (fs::recursive_directory_iterator it(content, ec), end; it != end; it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".movie") continue;
        // A fresh description for each movie, so that no setting carries over from the one before.
        makemovie::MovieDesc desc;
        std::string error;
        // The path below the content folder is kept: CONTENT/a/b.movie becomes DISC/a/b.bik.
        fs::path out = disc / it->path().lexically_relative(content);
        out.replace_extension(".bik");
        fs::create_directories(out.parent_path(), ec);
        // The first failure ends the run with 1; movies finished before it stay on the disc.
        if (!readSpec(it->path(), &desc, &error) ||
            !makemovie::writeMovie(out.string(), desc, &error)) {
            std::fprintf(stderr, "makemovie: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
