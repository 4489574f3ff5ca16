#include <cstdio>
#include <string>

#include "reswrite/DiscBuilder.h"

// makedisc CONTENT DISC: builds the game disc from its sources.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: makedisc CONTENT DISC\n");
        return 2;
    }
    std::string error;
    if (!reswrite::buildDisc(argv[1], argv[2], &error)) {
        std::fprintf(stderr, "makedisc: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
