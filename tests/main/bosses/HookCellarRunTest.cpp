/*
 * Starts the game executable from a shell command twice in a fresh temporary folder, then reads
 * back the state and log texts each run wrote. Order and content are looked up in the first run's
 * texts, and the final comparison extends the state result to the second run.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

// The built game plays the hook cellar headless twice with its playthrough
// input: the boss is beaten, then the hallway's henchman, the squad is back
// in the rooms, and both runs write the same state lines.
#if defined(TANDREL_EXE) && defined(TANDREL_SAMPLE_DISC) && defined(TANDREL_TESTS_DIR)

namespace {

// A file that can't be opened gives an empty string, so it surfaces as a failed search in the
// checks.
std::string readAll(const std::string& path) {
    std::stringstream s;
    s << std::ifstream(path).rdbuf();
    return s.str();
}

TEST(HookCellarRun, ThePlaythroughBeatsTheBossAndTheHallwayTheSameWayTwice) {
    // mkdtemp writes the final name over the X's, so this has to be a writable array.
    char dir[] = "/tmp/hookcellarrunXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string folder = dir;
    const std::string input = std::string(TANDREL_TESTS_DIR) + "/playthrough/hookcellar.input";
    std::string lines[2], logs[2];
    for (int run = 0; run < 2; ++run) {
        const std::string state = folder + "/state" + std::to_string(run) + ".txt";
        const std::string log = folder + "/log" + std::to_string(run) + ".txt";
        const std::string cmd = "cd '" + folder + "' && env -u TANDREL_REALTIME TANDREL_DISC='" +
                                TANDREL_SAMPLE_DISC + "' TANDREL_INPUT='" + input +
                                "' TANDREL_STATE='" + state + "' TANDREL_LOG='" + log +
                                "' TANDREL_RESET_AFTER=3300 timeout 240 '" TANDREL_EXE
                                "' -norender loc/levels/hookcellar > out.txt 2>&1";
        const int s = std::system(cmd.c_str());
        // A run stopped by timeout exits nonzero and fails here; the return comes before the
        // removal, so the folder stays.
        ASSERT_TRUE(WIFEXITED(s) && WEXITSTATUS(s) == 0) << readAll(folder + "/out.txt");
        lines[run] = readAll(state);
        logs[run] = readAll(log);
    }
    std::system(("rm -rf '" + folder + "'").c_str());
    EXPECT_NE(lines[0].find("level loc/levels/hookcellar"), std::string::npos);
    const size_t boss = logs[0].find("qrm_boss: beaten");
    const size_t hallway = logs[0].find("qrm_hallway: beaten");
    EXPECT_NE(boss, std::string::npos) << logs[0];
    // npos is the largest value and would pass the order check below, hence the stop here.
    ASSERT_NE(hallway, std::string::npos) << logs[0];
    EXPECT_GT(hallway, boss);
    EXPECT_NE(lines[0].find("level loc/levels/rooms"), std::string::npos) << lines[0];
    EXPECT_GT(lines[0].size(), 1000u);
    EXPECT_EQ(lines[0], lines[1]);
}

}  // namespace

#endif
