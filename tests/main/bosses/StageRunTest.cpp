#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

// The built game plays the stage headless twice with the same input: the
// state lines it writes are the same both times.
#if defined(TANDREL_EXE) && defined(TANDREL_SAMPLE_DISC)

namespace {

std::string readAll(const std::string& path) {
    std::stringstream s;
    s << std::ifstream(path).rdbuf();
    return s.str();
}

TEST(StageRun, TheSameInputPlaysTheStageTheSameWay) {
    char dir[] = "/tmp/stageruntestXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string folder = dir;
    // The eldest walks up the stage, turns and fires her popper, twice.
    std::ofstream(folder + "/input.txt") << "300 pad 0 stick=0,127\n420 pad 0 stick=60,60\n"
                                            "460 pad 0 B\n464 pad 0\n700 pad 0 stick=-60,60\n"
                                            "760 pad 0 B\n764 pad 0\n2400 reset down\n"
                                            "2404 reset up\n";
    std::string lines[2];
    for (int run = 0; run < 2; ++run) {
        const std::string state = folder + "/state" + std::to_string(run) + ".txt";
        const std::string cmd =
            "cd '" + folder + "' && env -u TANDREL_REALTIME TANDREL_DISC='" + TANDREL_SAMPLE_DISC +
            "' TANDREL_INPUT=input.txt TANDREL_STATE='" + state +
            "' timeout 240 '" TANDREL_EXE "' -norender loc/levels/stage > out.txt 2>&1";
        const int s = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(s) && WEXITSTATUS(s) == 0) << readAll(folder + "/out.txt");
        lines[run] = readAll(state);
    }
    std::system(("rm -rf '" + folder + "'").c_str());
    EXPECT_NE(lines[0].find("level loc/levels/stage"), std::string::npos);
    EXPECT_GT(lines[0].size(), 1000u);
    EXPECT_EQ(lines[0], lines[1]);
}

}  // namespace

#endif
