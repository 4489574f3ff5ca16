#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "reswrite/FontImporter.h"

// makefont [options] FACE: renders a TrueType face into a font.
//   --size PIXELS   FreeType pixel size (required)
//   --ascent N, --descent N   the cell above and below the baseline
//   --metric N      the header's further metric (4)
//   --chars RANGES  "32-127,160-255" (default: Windows-1252)
//   --res FILE NAME a resource file holding the font under NAME
//   --cxx FILE      a C++ source defining the font's bytes for the program
//   --png FILE      the glyph texture as a picture
namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: makefont --size PIXELS [--ascent N] [--descent N] [--metric N]\n"
                 "       [--chars RANGES] [--res FILE NAME] [--cxx FILE] [--png FILE] FACE\n");
    return 2;
}

bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// The program's copy of the font: the bytes the resource lookup answers
// the built-in font's name with.
bool writeSource(const std::string& path, const reswrite::Blob& font) {
    std::ofstream out(path);
    out << "// Made by makefont at build time; do not edit.\n"
           "#include \"elem/mud/resource/BuiltInFont.h\"\n\n"
           "namespace mud {\n\n"
           "alignas(32) const unsigned char kBuiltInFontBytes[] = {";
    for (size_t i = 0; i < font.size(); ++i) {
        if (i % 16 == 0) out << "\n   ";
        char hex[8];
        std::snprintf(hex, sizeof hex, " 0x%02x,", font.bytes[i]);
        out << hex;
    }
    out << "\n};\nconst unsigned kBuiltInFontSize = " << font.size()
        << "u;\n\n}  // namespace mud\n";
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    reswrite::FontImportDesc desc;
    std::string resPath, resName, cxxPath, pngPath;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](int k) -> const char* { return i + k < argc ? argv[i + k] : nullptr; };
        if (a == "--size" && value(1)) {
            desc.pixelSize = std::atoi(argv[++i]);
        } else if (a == "--ascent" && value(1)) {
            desc.ascent = std::atoi(argv[++i]);
        } else if (a == "--descent" && value(1)) {
            desc.descent = std::atoi(argv[++i]);
        } else if (a == "--metric" && value(1)) {
            desc.metric = std::atoi(argv[++i]);
        } else if (a == "--chars" && value(1)) {
            if (!reswrite::parseCharSet(argv[++i], &desc.chars)) {
                std::fprintf(stderr, "makefont: bad character ranges %s\n", argv[i]);
                return 2;
            }
        } else if (a == "--res" && value(2)) {
            resPath = argv[++i];
            resName = argv[++i];
        } else if (a == "--cxx" && value(1)) {
            cxxPath = argv[++i];
        } else if (a == "--png" && value(1)) {
            pngPath = argv[++i];
        } else if (a.size() > 1 && a[0] == '-') {
            return usage();
        } else {
            desc.facePath = a;
        }
    }
    if (desc.facePath.empty() || desc.pixelSize == 0 ||
        (resPath.empty() && cxxPath.empty() && pngPath.empty()))
        return usage();

    reswrite::FontDesc font;
    std::string error;
    if (!reswrite::importFont(desc, &font, &error)) {
        std::fprintf(stderr, "makefont: %s\n", error.c_str());
        return 1;
    }
    reswrite::Blob blob = reswrite::makeFont(font);
    if (!resPath.empty()) {
        reswrite::ResourceFileWriter writer;
        writer.addResource(resName, reswrite::tag("font"), blob);
        if (!writer.writeFile(resPath)) {
            std::fprintf(stderr, "makefont: cannot write %s\n", resPath.c_str());
            return 1;
        }
    }
    if (!cxxPath.empty() && !writeSource(cxxPath, blob)) {
        std::fprintf(stderr, "makefont: cannot write %s\n", cxxPath.c_str());
        return 1;
    }
    if (!pngPath.empty() && !writeBytes(pngPath, reswrite::encodePng(font.texture))) {
        std::fprintf(stderr, "makefont: cannot write %s\n", pngPath.c_str());
        return 1;
    }
    return 0;
}
