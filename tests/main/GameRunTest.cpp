#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Runs the built game as a player would, headless on the sample disc.
#if defined(TANDREL_EXE) && defined(TANDREL_SAMPLE_DISC)

namespace {

struct GameRun {
    int status = -1;
    std::string log;
    std::string out;
};

class GameRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        char dir[] = "/tmp/gameruntestXXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        folder = dir;
    }
    void TearDown() override { std::system(("rm -rf '" + folder + "'").c_str()); }

    // Runs the game with the arguments and the input script; the log and
    // standard output come back.
    GameRun run(const std::vector<std::string>& args, const std::string& input = "",
                const char* disc = TANDREL_SAMPLE_DISC) {
        std::string inputPath = folder + "/input.txt", logPath = folder + "/log.txt";
        std::ofstream(inputPath) << input;
        std::string cmd = "cd '" + folder + "' && env -u TANDREL_REALTIME TANDREL_DISC='" + disc +
                          "' TANDREL_LOG='" + logPath + "' TANDREL_INPUT='" + inputPath +
                          "' timeout 60 '" TANDREL_EXE "'";
        for (const std::string& a : args) cmd += " '" + a + "'";
        cmd += " > out.txt 2>&1";
        GameRun r;
        int s = std::system(cmd.c_str());
        r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
        std::stringstream log, out;
        log << std::ifstream(logPath).rdbuf();
        out << std::ifstream(folder + "/out.txt").rdbuf();
        r.log = log.str();
        r.out = out.str();
        return r;
    }

    std::string folder;
};

TEST_F(GameRunTest, StartsInOrderRunsAndEndsWithItsScriptedReset) {
    GameRun r = run({}, "300 reset down\n304 reset up\n");
    EXPECT_EQ(r.status, 0) << r.out;
    // Start-up loads in its order, then the reset restarts the console.
    const char* steps[] = {"host: disc open startup.res", "host: disc open lua_reloaded.res",
                           "host: disc open lua_english.res", "host: disc open chatter/english.res",
                           "host: restart"};
    size_t at = 0;
    for (const char* step : steps) {
        size_t found = r.log.find(step, at);
        ASSERT_NE(found, std::string::npos) << step << " after " << at << " in\n" << r.log;
        at = found;
    }
}

TEST_F(GameRunTest, SwitchesThatEndStartUp) {
    GameRun unknown = run({"-xyz"}, "", "/nonexistent");
    EXPECT_EQ(unknown.status, 1);
    GameRun versions = run({"-dumpversions"}, "", "/nonexistent");
    EXPECT_EQ(versions.status, 0);
    EXPECT_NE(versions.out.find("node version 189 alignment 32"), std::string::npos)
        << versions.out;
    // Neither read the disc.
    EXPECT_EQ(unknown.log.find("disc open"), std::string::npos);
    EXPECT_EQ(versions.log.find("disc open"), std::string::npos);
}

}  // namespace

#endif
