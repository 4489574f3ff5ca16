/*
 * Swaps in a temporary folder as the game disc through an environment variable, and puts the
 * earlier setting back at the end.
 */
#include "support/DiscFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "elem/bent/gamecube/Hardware.h"
#include "platform/dvd/DVD.h"

DiscFolder::DiscFolder() {
    if (const char* old = std::getenv("TANDREL_DISC")) {
        hadDisc_ = true;
        previousDisc_ = old;
    }
    // The process id keeps test programs that run side by side apart; within one process the path
    // is the same each time.
    path_ = ::testing::TempDir() + "disc" + std::to_string(getpid());
    std::filesystem::create_directories(path_);
    // An empty folder is a drive without a disc; the tests add files later.
    std::ofstream(path_ + "/.disc").put('\n');
    setenv("TANDREL_DISC", path_.c_str(), 1);
    // Runs after the variable is set, so that the hardware starts over the new folder.
    bent::initHardware(nullptr, nullptr);
}

DiscFolder::~DiscFolder() {
    if (hadDisc_)
        setenv("TANDREL_DISC", previousDisc_.c_str(), 1);
    else
        unsetenv("TANDREL_DISC");
    // The drive is started again once the old setting is back, and only then is the folder
    // removed.
    DVDInit();
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void DiscFolder::write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::filesystem::path file = std::filesystem::path(path_) / name;
    std::filesystem::create_directories(file.parent_path());
    FILE* f = std::fopen(file.c_str(), "wb");
    // Leaves only this function on failure; the calling test carries on.
    ASSERT_NE(f, nullptr) << file;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

void DiscFolder::remove(const std::string& name) const {
    std::filesystem::remove(std::filesystem::path(path_) / name);
}

std::vector<uint8_t> readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}
