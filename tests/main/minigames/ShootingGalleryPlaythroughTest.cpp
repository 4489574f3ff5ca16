// The shooting gallery played through by its input script, as a player
// would: the game started on the gallery, the reticle aimed with the stick
// and every hand shot down; the squad comes back to the rooms at the
// gallery room's door, sooner than it does when the gallery is lost.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#if defined(TANDREL_EXE) && defined(TANDREL_SAMPLE_DISC)

namespace {

struct Leaving {
    int status = -1;
    // The first state line in the rooms level, and its tick; -1 for none.
    int tick = -1;
    std::string line;
};

// Runs the game on the gallery with the input script for 2400 retraces
// and reads its state lines (one every 30 ticks).
Leaving play(const std::string& input) {
    char dir[] = "/tmp/galleryplayXXXXXX";
    Leaving r;
    if (mkdtemp(dir) == nullptr) return r;
    const std::string folder = dir;
    const std::string cmd = "cd '" + folder + "' && env -u TANDREL_REALTIME TANDREL_DISC='" +
                            TANDREL_SAMPLE_DISC + "' TANDREL_INPUT='" + input +
                            "' TANDREL_STATE=state.txt TANDREL_RESET_AFTER=2400 timeout 240 '" +
                            TANDREL_EXE + "' loc/levels/shootinggallery -norender > out.txt 2>&1";
    const int s = std::system(cmd.c_str());
    r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    std::ifstream state(folder + "/state.txt");
    for (std::string line; std::getline(state, line);) {
        if (line.find(" level loc/levels/rooms ") == std::string::npos) continue;
        std::sscanf(line.c_str(), "tick %d", &r.tick);
        r.line = line;
        break;
    }
    std::system(("rm -rf '" + folder + "'").c_str());
    return r;
}

TEST(ShootingGalleryPlaythrough, TheScriptShootsEveryHandAndTheSquadComesBack) {
    const std::string script =
        std::string(TANDREL_TESTS_DIR) + "/playthrough/shootinggallery.input";
    const Leaving won = play(script);
    ASSERT_EQ(won.status, 0);
    ASSERT_GT(won.tick, 0) << "never back in the rooms";
    // Back at "shootreturn", in the gallery room.
    EXPECT_NE(won.line.find(" pos 7.500 45.500 "), std::string::npos) << won.line;
    // Left alone, the target's health runs out first: the way back comes
    // later, so the scripted run left because every hand was down.
    const Leaving lost = play("/dev/null");
    ASSERT_EQ(lost.status, 0);
    ASSERT_GT(lost.tick, 0);
    EXPECT_LT(won.tick + 60, lost.tick);
}

}  // namespace

#endif
