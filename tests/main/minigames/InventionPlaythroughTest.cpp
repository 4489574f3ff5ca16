// The glider's playthrough: the built game plays the input script from the
// wing's doorway until the glider is assembled.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#if defined(TANDREL_EXE) && defined(TANDREL_SAMPLE_DISC)

namespace {

// Retraces the script runs before its reset; two to a tick.
constexpr int kRetraces = 1400;

TEST(InventionPlaythrough, TheScriptTakesThePieceAndThePartAndAssemblesTheGlider) {
    char dir[] = "/tmp/inventionplayXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string folder = dir;
    const std::string cmd = "cd '" + folder + "' && mkdir card && env -u TANDREL_REALTIME" +
                            " TANDREL_DISC='" TANDREL_SAMPLE_DISC "' TANDREL_CARD=card" +
                            " TANDREL_LOG=log.txt TANDREL_STATE=state.txt" +
                            " TANDREL_INPUT='" TANDREL_TESTS_DIR "/playthrough/invention.input'" +
                            " TANDREL_RESET_AFTER=" + std::to_string(kRetraces) +
                            " timeout 240 '" TANDREL_EXE "' loc/levels/rooms -loc wing -norender" +
                            " > out.txt 2>&1";
    const int s = std::system(cmd.c_str());
    std::stringstream log, state;
    log << std::ifstream(folder + "/log.txt").rdbuf();
    state << std::ifstream(folder + "/state.txt").rdbuf();
    std::system(("rm -rf '" + folder + "'").c_str());
    ASSERT_TRUE(WIFEXITED(s));
    EXPECT_EQ(WEXITSTATUS(s), 0);
    EXPECT_NE(log.str().find("inventionminigame: glider assembled"), std::string::npos)
        << log.str();
    // The minigame found every place of its screen.
    EXPECT_EQ(log.str().find("the screen has no"), std::string::npos) << log.str();
    // The child stood by the piece's place, in the rooms, as it went.
    EXPECT_NE(state.str().find("level loc/levels/rooms child 2 pos 16.196 21.884"),
              std::string::npos)
        << state.str();
}

}  // namespace

#endif
