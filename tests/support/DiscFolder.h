#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A temporary folder that is the game disc for one test: made, set as
// TANDREL_DISC and the hardware started over it; removed afterwards, when
// the setting and the drive go back to the disc that was there before.
class DiscFolder {
public:
    DiscFolder();
    ~DiscFolder();
    DiscFolder(const DiscFolder&) = delete;
    DiscFolder& operator=(const DiscFolder&) = delete;

    const std::string& path() const { return path_; }
    // Writes a file (name relative to the disc, sub-folders made as needed).
    void write(const std::string& name, const std::vector<uint8_t>& bytes) const;
    void remove(const std::string& name) const;

private:
    std::string path_;
    bool hadDisc_ = false;
    std::string previousDisc_;
};

// The whole of a file, empty when it cannot be read.
std::vector<uint8_t> readFileBytes(const std::string& path);
