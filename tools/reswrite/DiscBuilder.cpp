/*
 * Turns a tree of source folders into resource files. buildDisc collects the .res folders, and
 * buildFile runs each file in a folder through the importer its extension selects, all adding to
 * one writer that is written out at the end. Bodies and animations met on the way are noted per
 * file and handed to writeDeveloperLists, which therefore runs last. Both the folders and the
 * files in them are sorted, so the order in which the file system lists them has no effect. The
 * first failure ends the build with false, and files written before it stay.
 */
#include "reswrite/DiscBuilder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <vector>

#include "gltf/BodyImporter.h"
#include "gltf/LevelImporter.h"
#include "reswrite/ArtImporter.h"
#include "reswrite/EffectImporter.h"
#include "reswrite/FontImporter.h"
#include "reswrite/LuaScriptWriter.h"
#include "reswrite/ResourceWriter.h"
#include "reswrite/SoundWriter.h"
#include "reswrite/StreamImporter.h"
#include "reswrite/SurfaceWriter.h"

namespace reswrite {

namespace fs = std::filesystem;

namespace {

bool readAll(const fs::path& p, std::vector<uint8_t>* out) {
    // A file that does not open leaves out untouched; an empty one succeeds with no bytes.
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// A tone: "sine HZ SECONDS LEVEL", the sound synthesised here so the disc
// carries no recording.
bool toneSource(const std::vector<uint8_t>& text, SoundSource* out) {
    std::istringstream in(std::string(text.begin(), text.end()));
    std::string kind;
    double hz = 0, seconds = 0, level = 0;
    // 16000 Hz is half the 32000 samples a second used below, the highest pitch that rate can
    // carry.
    if (!(in >> kind >> hz >> seconds >> level) || kind != "sine" || hz <= 0 || hz > 16000 ||
        seconds <= 0 || seconds > 60 || level <= 0 || level > 1) {
        return false;
    }
    *out = makeSine(32000, hz, seconds, level);
    // "loop": the whole tone repeats (a looping sound's data).
    // "lipsync <interval>": a dialog line's jaw movement, here a pulse that
    // opens and closes the jaw four times a second.
    std::string word;
    // With nothing after the level the read fails, word stays empty and the plain tone is kept.
    if (in >> word && word == "loop") {
        out->loop = true;
        out->loopStart = 0;
        // The end is the last sample's index, not the count: 32000 samples end the loop at 31999.
        out->loopEnd = uint32_t(out->channels[0].size() - 1);
        return !(in >> word);
    }
    if (!word.empty()) {
        double interval = 0;
        if (word != "lipsync" || !(in >> interval) || interval <= 0 || interval > 1) return false;
        std::vector<int16_t>& pcm = out->channels[0];
        for (size_t k = 0; k < pcm.size(); ++k) {
            const double t = double(k) / 32000.0;
            // The factor runs from 0 at the start to 1 at sample 4000 and back to 0 at sample
            // 8000. It stays within 0 to 1, so the product fits 16 bits, and it is applied before
            // addLipSync is handed the sound.
            pcm[k] = int16_t(pcm[k] * (0.5 - 0.5 * std::cos(2 * 3.14159265358979 * 4 * t)));
        }
        addLipSync(out, float(interval));
    }
    return true;
}

bool importTone(ResourceFileWriter& writer, const DiscSource& src, std::string* error) {
    SoundSource sound;
    if (!toneSource(src.bytes, &sound)) {
        *error = "bad tone " + src.path.string();
        return false;
    }
    addSound(writer, src.name, sound, SoundEncoding::Adpcm);
    return true;
}

bool importWav(ResourceFileWriter& writer, const DiscSource& src, std::string* error) {
    SoundSource sound;
    // Reads from the path, not from src.bytes, and lets the reader fill in error itself.
    if (!readSoundFile(src.path.string(), &sound, error)) return false;
    addSound(writer, src.name, sound, SoundEncoding::Adpcm);
    return true;
}

bool importLua(ResourceFileWriter& writer, const DiscSource& src, std::string*) {
    // Packed, as the game's own scripts are.
    writer.addResource(src.name, tag("lua!"),
                       makeLuaScript(std::string(src.bytes.begin(), src.bytes.end()), true));
    return true;
}

// A picture as an RGBA8 surface of one level; the source "a/b.tif.png"
// gives the surface "a/b.tif".
bool importPng(ResourceFileWriter& writer, const DiscSource& src, std::string* error) {
    Picture picture;
    if (!decodePng(src.bytes.data(), src.bytes.size(), &picture, error)) {
        *error = src.path.string() + ": " + *error;
        return false;
    }
    if (picture.width < 1 || picture.width > 1024 || picture.height < 1 || picture.height > 1024) {
        *error = src.path.string() + ": a surface is 1 to 1024 pixels a side";
        return false;
    }
    SurfaceDesc desc;
    writer.addResource(src.name, tag("surf"), makeSurface({picture}, desc));
    return true;
}

struct Importer {
    // With the leading dot, and matched by exact case: ".PNG" finds no entry.
    const char* extension;
    // Null: a side file that another source's importer reads.
    bool (*import)(ResourceFileWriter& writer, const DiscSource& src, std::string* error);
};

// One line per source type.
// clang-format off
const Importer kImporters[] = {
    {".tone", importTone},
    {".wav", importWav},
    {".lua", importLua},
    {".png", importPng},
    {".font", importFontSource},
    {".body", gltf::importBodySource},
    {".art", importArt},
    {".music", importMusic},
    {".level", gltf::importLevelSource},
    {".levelscript", nullptr},
    {".effect", importEffect},
};
// clang-format on

const Importer* findImporter(const std::string& extension) {
    // Null means an unknown extension and fails the build; an entry whose import is null is a
    // known side file and is passed over.
    for (const Importer& i : kImporters) {
        if (extension == i.extension) return &i;
    }
    return nullptr;
}

bool buildFile(const fs::path& content, const fs::path& folder, const fs::path& out,
               std::string* error, MetaInfoFile* figures) {
    std::vector<fs::path> sources;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder)) {
        if (!e.is_regular_file() || e.path().filename().string()[0] == '.') continue;
        sources.push_back(e.path());
    }
    // The same disc from the same sources, whatever order the folder lists.
    std::sort(sources.begin(), sources.end());

    ResourceFileWriter writer;
    for (const fs::path& src : sources) {
        // For "a/b.tif.png" the parent is "a" and the stem "b.tif", giving "a/b.tif": only the
        // last extension goes. generic_string keeps forward slashes whatever the platform.
        fs::path rel = src.lexically_relative(folder);
        std::string name = rel.parent_path().empty()
                               ? rel.stem().string()
                               : (rel.parent_path() / rel.stem()).generic_string();
        std::vector<uint8_t> bytes;
        if (!readAll(src, &bytes)) {
            *error = "cannot read " + src.string();
            return false;
        }
        const Importer* importer = findImporter(src.extension().string());
        if (importer == nullptr) {
            *error = "no resource type for " + src.string();
            return false;
        }
        if (importer->import == nullptr) continue;  // read by another source's importer
        // source holds bytes by reference, so an importer may use it only during the call.
        DiscSource source{name, src, bytes, content};
        if (!importer->import(writer, source, error)) return false;
    }
    // Asked of the writer rather than the sources, since one source may add several resources.
    for (size_t i = 0; i < writer.resourceCount(); ++i) {
        const uint32_t t = writer.resourceTag(i);
        if (t == tag("body") || t == tag("banm"))
            figures->resources.push_back({writer.resourceName(i), t});
    }
    std::error_code ec;
    fs::create_directories(out.parent_path(), ec);
    if (!writer.writeFile(out.string())) {
        *error = "cannot write " + out.string();
        return false;
    }
    return true;
}

// The keys of the script table levels (each ["name"] = { ... } at its top),
// read from the start-up script's text.
bool levelNames(const fs::path& script, std::vector<std::string>* names, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!readAll(script, &bytes)) {
        *error = "cannot read " + script.string();
        return false;
    }
    const std::string text(bytes.begin(), bytes.end());
    // Matches only this exact spelling at the start of a line that is not the first.
    size_t at = text.find("\nlevels = {");
    if (at == std::string::npos) {
        *error = script.string() + ": no levels table";
        return false;
    }
    at = text.find('{', at) + 1;
    int depth = 1;
    // Follows brace depth from just inside the table. In { ["a"] = { x = 1 }, ["b"] = {} } the
    // keys a and b are met at depth 1, the inner braces raise it to 2 and lower it again, and the
    // last brace brings 0 and ends the scan.
    for (size_t i = at; i < text.size() && depth > 0; ++i) {
        const char c = text[i];
        // Comments and strings are skipped whole, so a brace inside one does not change the depth.
        // One that does not end breaks out with depth above 0 and is reported below.
        if (c == '-' && i + 1 < text.size() && text[i + 1] == '-') {
            i = text.find('\n', i);
            if (i == std::string::npos) break;
        } else if (c == '"') {
            i = text.find('"', i + 1);
            if (i == std::string::npos) break;
        } else if (c == '[' && depth == 1 && i + 1 < text.size() && text[i + 1] == '"') {
            const size_t end = text.find("\"]", i + 2);
            if (end == std::string::npos) break;
            // For ["dock"] with i at 0, end is 6, so 4 characters are taken from 2; i then moves
            // to the closing bracket at 7.
            names->push_back(text.substr(i + 2, end - i - 2));
            i = end + 1;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}') {
            --depth;
        }
    }
    if (depth != 0) {
        *error = script.string() + ": the levels table does not end";
        return false;
    }
    return true;
}

bool writeMetaFile(const fs::path& out, const std::string& meta,
                   const std::vector<MetaInfoFile>& files, std::string* error) {
    ResourceFileWriter writer;
    writer.addResource(meta, tag("minf"), makeMetaInfo(files));
    if (!writer.writeFile(out.string())) {
        *error = "cannot write " + out.string();
        return false;
    }
    return true;
}

// The developer tools' lists: "levellist.res" (every levels entry as a
// "levl" entry, when the disc has its start-up script) and "animlist.res" (each figure file's
// bodies and animations, a name held once, by the first file that has it).
bool writeDeveloperLists(const fs::path& content, const fs::path& disc,
                         const std::vector<MetaInfoFile>& figureFiles, std::string* error) {
    // A disc without the start-up script has no level list.
    const fs::path script = content / "lua_english.res" / "lua" / "init.lua";
    std::error_code ec;
    // The form with ec returns false on an error instead of throwing.
    if (fs::exists(script, ec)) {
        std::vector<std::string> levels;
        if (!levelNames(script, &levels, error)) return false;
        MetaInfoFile list{"lua_english.res", {}};
        for (const std::string& l : levels) list.resources.push_back({l, tag("levl")});
        if (!writeMetaFile(disc / "levellist.res", "levellist", {list}, error)) return false;
    }

    std::vector<MetaInfoFile> figures;
    // Shared by all files and holding names without their tags, so a body and an animation of the
    // same name count as one and the first is kept.
    std::vector<std::string> seen;
    for (const MetaInfoFile& f : figureFiles) {
        MetaInfoFile kept{f.name, {}};
        for (const MetaInfoFile::Entry& e : f.resources) {
            if (std::find(seen.begin(), seen.end(), e.name) != seen.end()) continue;
            seen.push_back(e.name);
            kept.resources.push_back(e);
        }
        if (!kept.resources.empty()) figures.push_back(kept);
    }
    // Written even when no file has figures, unlike the level list, which needs the script.
    return writeMetaFile(disc / "animlist.res", "animlist", figures, error);
}

}  // namespace

bool buildDisc(const std::string& contentDir, const std::string& discDir, std::string* error) {
    std::error_code ec;
    if (!fs::is_directory(contentDir, ec)) {
        *error = "no content folder " + contentDir;
        return false;
    }
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(contentDir), end; it != end; ++it) {
        if (it->is_directory() && it->path().extension() == ".res") {
            files.push_back(it->path());
            // The folder's contents belong to its own file, so a .res folder nested inside is not
            // collected as another.
            it.disable_recursion_pending();
        }
    }
    // This order also decides which file keeps a name in animlist.res.
    std::sort(files.begin(), files.end());
    std::vector<MetaInfoFile> figures;
    for (const fs::path& folder : files) {
        const fs::path rel = folder.lexically_relative(contentDir);
        fs::path out = fs::path(discDir) / rel;
        MetaInfoFile figure{rel.generic_string(), {}};
        if (!buildFile(contentDir, folder, out, error, &figure)) return false;
        if (!figure.resources.empty()) figures.push_back(figure);
    }
    return writeDeveloperLists(contentDir, discDir, figures, error);
}

}  // namespace reswrite
