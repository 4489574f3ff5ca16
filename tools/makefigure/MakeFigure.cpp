// Writes the sample character's glTF: makefigure OUT.body
#include <cstdio>
#include <string>

#include "gltf/FigureGenerator.h"
#include "gltf/GltfWriter.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: makefigure OUT\n");
        return 1;
    }
    std::string error;
    if (!gltf::writeGltf(gltf::makeFigure(), argv[1], &error)) {
        std::fprintf(stderr, "makefigure: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
