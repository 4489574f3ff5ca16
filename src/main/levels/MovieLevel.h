#pragma once

#include "main/levels/BaseLevel.h"

namespace bent {
class PackablePool;
}
namespace mud {
class BinkWrapper;
}

namespace game {

class BinkTextManager;

// Plays one full-screen movie with its subtitles, lets the player skip it,
// fades out and moves on. A movie that cannot be opened (or none named)
// counts as done at once: the level fades and moves on to nextLevel.
class MovieLevel : public BaseLevel {
public:
    static BaseLevel* factory(const char* name);
    explicit MovieLevel(const char* name);
    ~MovieLevel() override;

    void updateTask() override;
    bool hasNodegraph() override { return false; }
    void onCoverOpen() override;
    void load(bent::BitUnpacker* unpacker) override;
    void start(const char* locator, bool restart) override;
    void render(float dt) override;
    void unload() override { BaseLevel::unload(); }
    bool shouldCheckControllerState() override { return false; }
    bool isMovieDone();

    bool isSkipping() const { return m_skip != 0; }
    bool isFinishing() const { return m_finishing != 0; }
    BinkTextManager* getSubtitles() const { return m_subtitles; }
    // The path start opened (or tried to), for the checks.
    const char* getMoviePath() const { return m_path; }
    // The open player, or null.
    mud::BinkWrapper* getMovie() const { return m_movie; }

private:
    bent::PackablePool* m_pool;
    mud::BinkWrapper* m_movie = nullptr;
    BinkTextManager* m_subtitles = nullptr;
    int m_skip = 0;
    int m_finishing = 0;
    // Ended without a skip (the movie's end, or a button that ends it).
    int m_ended = 0;
    char m_path[300];
};

}  // namespace game
