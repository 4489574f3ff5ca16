// Draws the plan of a level:
//   makemap LEVEL NOTES.json FACE.ttf OUT.png
// LEVEL is a glTF level, NOTES.json the words placed on it (see LevelMap.h),
// FACE.ttf the labels' face.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "gltf/LevelMap.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: makemap LEVEL NOTES.json FACE.ttf OUT.png\n");
        return 2;
    }
    std::string error;
    gltf::GltfScene scene;
    gltf::LevelMapOptions options;
    options.facePath = argv[3];
    options.folder = std::filesystem::path(argv[1]).parent_path().string();
    reswrite::Picture map;
    if (!scene.load(argv[1], &error) || !gltf::readMapNotes(argv[2], &options.notes, &error) ||
        !gltf::drawLevelMap(scene, options, &map, &error)) {
        std::fprintf(stderr, "makemap: %s\n", error.c_str());
        return 1;
    }
    const std::vector<uint8_t> png = reswrite::encodePng(map);
    std::filesystem::create_directories(std::filesystem::path(argv[4]).parent_path());
    std::ofstream out(argv[4], std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    if (!out) {
        std::fprintf(stderr, "makemap: cannot write %s\n", argv[4]);
        return 1;
    }
    return 0;
}
