// Plays the sample disc through, headless, from a list of input scripts
// chained by the game's own level switches.
//
//   playthrough LIST [--check RECORDED] [game switches...]
//
// LIST names the segments in order, one a line ('#' starts a comment):
//
//   power-on SCRIPT          the console is switched on; SCRIPT's frames
//                            count from then (the boot chain, the menus)
//   LEVEL LOCATOR SCRIPT     once LEVEL starts, SCRIPT plays; its frames are
//                            those of a run started as "tandrel LEVEL
//                            LOCATOR", so a level's own script drops in as
//                            it stands
//   reset                    the reset button, 120 retraces after the last
//                            event of the script before: the run ends
//
// Scripts are found beside LIST. A segment's script is not fed before its
// level has started, whenever that is: the retrace at which the level's
// first tick came in a run of its own is measured first, and the script is
// moved by the difference, so a load that takes longer shifts nothing
// within the segment. Reset lines in a segment are dropped (a headless reset
// ends the run); the list's own reset lines end runs. A level that does not
// come within 3,600 retraces of its segment's last event ends the
// playthrough with status 1, naming the segment.
//
// Every run appends its state lines (TANDREL_STATE, or a file of its own
// with --check) to one file. --check compares them with RECORDED, and
// TANDREL_REWRITE_GOLDEN=1 records them there instead.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "main/levels/BaseLevel.h"
#include "main/levels/LevelSwitch.h"
#include "main/shell/MainLoop.h"
#include "platform/os/InputScript.h"
#include "platform/vi/VI.h"

namespace {

constexpr unsigned kResetDelay = 120;
constexpr unsigned kLevelWait = 3600;

struct Segment {
    std::string level, locator, script;  // level empty: power-on
    bool resetAfter = false;
    int part = 0;
    int line = 0;
};

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "playthrough: %s\n", message.c_str());
    std::fflush(stderr);
    _exit(1);
}

std::string readFile(const std::string& path, bool* ok = nullptr) {
    std::ifstream in(path, std::ios::binary);
    if (ok != nullptr) *ok = bool(in);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<Segment> readList(const std::string& path) {
    bool ok = false;
    const std::string text = readFile(path, &ok);
    if (!ok) fail("cannot read the list " + path);
    const std::string folder =
        path.find('/') == std::string::npos ? std::string(".") : path.substr(0, path.rfind('/'));
    std::vector<Segment> list;
    std::stringstream lines(text);
    int number = 0, part = -1;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        line = line.substr(0, line.find('#'));
        std::stringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        const std::string where = path + ":" + std::to_string(number) + ": ";
        if (w[0] == "reset" && w.size() == 1) {
            if (list.empty() || list.back().resetAfter) fail(where + "a reset with no run to end");
            list.back().resetAfter = true;
            continue;
        }
        Segment s;
        s.line = number;
        if (w[0] == "power-on" && w.size() == 2) {
            if (!list.empty() && !list.back().resetAfter)
                fail(where + "power-on before the run before it was reset");
            s.script = folder + "/" + w[1];
            ++part;
        } else if (w.size() == 3) {
            if (part < 0 || list.back().resetAfter) fail(where + "a level before power-on");
            s.level = w[0];
            s.locator = w[1];
            s.script = folder + "/" + w[2];
        } else {
            fail(where + "not \"power-on SCRIPT\", \"LEVEL LOCATOR SCRIPT\" or \"reset\"");
        }
        s.part = part;
        const std::string script = readFile(s.script, &ok);
        std::string error;
        if (!ok) fail(where + "cannot read " + s.script);
        if (!host::InputScript().parse(script.c_str(), &error)) fail(s.script + ": " + error);
        list.push_back(s);
    }
    if (list.empty()) fail(path + " names no segment");
    if (!list.back().resetAfter) fail(path + " does not end with a reset");
    return list;
}

// The script's events moved by shift (none before from), without resets;
// last receives the last event's frame.
std::string moved(const std::string& path, long shift, unsigned from, unsigned* last) {
    std::string out;
    *last = from;
    std::stringstream lines(readFile(path));
    for (std::string line; std::getline(lines, line);) {
        std::string body = line.substr(0, line.find('#'));
        std::stringstream words(body);
        long frame = 0;
        std::string kind;
        if (!(words >> frame >> kind)) continue;
        for (char& c : kind) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (kind == "reset") continue;
        const long at = std::max<long>(static_cast<long>(from), frame + shift);
        std::string rest;
        std::getline(words, rest);
        out += std::to_string(at) + " " + kind + rest + "\n";
        if (static_cast<unsigned>(at) > *last) *last = static_cast<unsigned>(at);
    }
    return out;
}

void feed(const std::string& text) {
    std::string error;
    if (!host::setInputScript(text.c_str(), &error)) fail("input script: " + error);
}

unsigned levelStarts() { return game::levelStartCount(); }

const char* activeName() {
    return game::BaseLevel::activeLevel != nullptr ? game::BaseLevel::activeLevel->getName() : "";
}

// Child: the game with the given switches until the end of the pass that
// ran the first tick of level (a level on the command line loads before the
// first pass; a switch loads in the pass whose tick then runs the level's
// first); prints that retrace.
int firstTick(std::vector<char*> args, const std::string& level) {
    const unsigned before = levelStarts();
    if (game::startUp(static_cast<int>(args.size()), args.data()) >= 0) return 1;
    while (VIGetRetraceCount() < 20000) {
        game::mainLoopPass();
        if (levelStarts() != before && level == activeName()) {
            std::printf("first-tick %u\n", VIGetRetraceCount());
            std::fflush(stdout);
            _exit(0);
        }
    }
    return 1;
}

// Child: one run (from power-on to its reset) of the segments of part.
int playPart(std::vector<char*> args, const std::vector<Segment>& list, int part,
             const std::vector<unsigned>& anchors, const std::string& progress) {
    std::vector<size_t> mine;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].part == part) mine.push_back(i);
    unsigned last = 0;
    auto enter = [&](size_t k, unsigned now) {
        const Segment& s = list[mine[k]];
        const long shift =
            s.level.empty() ? 0 : static_cast<long>(now) - static_cast<long>(anchors[mine[k]]);
        // The pad at rest first: a stick held at the switch lets go.
        std::string text = std::to_string(now) + " pad 0\n";
        text += moved(s.script, shift, now, &last);
        if (s.resetAfter) {
            last += kResetDelay;
            text +=
                std::to_string(last) + " reset down\n" + std::to_string(last + 4) + " reset up\n";
        }
        feed(text);
        std::ofstream(progress, std::ios::app) << "retrace " << now << " segment " << mine[k] << " "
                                               << s.script.substr(s.script.rfind('/') + 1) << "\n";
    };
    enter(0, 0);
    size_t k = 0;
    unsigned starts = levelStarts();
    if (game::startUp(static_cast<int>(args.size()), args.data()) >= 0) return 1;
    for (;;) {
        game::mainLoopPass();
        const unsigned now = VIGetRetraceCount();
        if (levelStarts() != starts) {
            starts = levelStarts();
            if (k + 1 < mine.size() && list[mine[k + 1]].level == activeName()) enter(++k, now);
        }
        if (now > last + kLevelWait) {
            const Segment& s = list[mine[k]];
            if (k + 1 < mine.size())
                fail("line " + std::to_string(list[mine[k + 1]].line) + ": " +
                     list[mine[k + 1]].level + " did not start within " +
                     std::to_string(kLevelWait) + " retraces of the end of " + s.script +
                     " (the running level is " + activeName() + ")");
            fail("the reset after " + s.script + " did not end the run");
        }
    }
}

int spawn(const std::vector<std::string>& args, const std::vector<std::string>& unset,
          std::string* out) {
    int fd[2];
    if (pipe(fd) != 0) fail("no pipe");
    const pid_t pid = fork();
    if (pid == 0) {
        for (const std::string& u : unset) unsetenv(u.c_str());
        dup2(fd[1], 1);
        close(fd[0]);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv("/proc/self/exe", argv.data());
        _exit(127);
    }
    close(fd[1]);
    char buf[4096];
    for (ssize_t n; (n = read(fd[0], buf, sizeof buf)) > 0;) out->append(buf, n);
    close(fd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string tempFolder() {
    char dir[] = "/tmp/playthroughXXXXXX";
    if (mkdtemp(dir) == nullptr) fail("no temporary folder");
    return dir;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> a(argv, argv + argc);
    // Child modes: --first-tick LEVEL LOCATOR SWITCHES..., and
    // --part K LIST PROGRESS ANCHOR... -- SWITCHES...
    if (a.size() >= 4 && a[1] == "--first-tick") {
        std::vector<char*> args{argv[0], argv[2], argv[3]};
        for (int i = 4; i < argc; ++i) args.push_back(argv[i]);
        return firstTick(args, a[2]);
    }
    if (a.size() >= 5 && a[1] == "--part") {
        const std::vector<Segment> list = readList(a[3]);
        std::vector<unsigned> anchors;
        int i = 5;
        for (; i < argc && a[i] != "--"; ++i) anchors.push_back(std::strtoul(argv[i], nullptr, 10));
        if (anchors.size() != list.size()) fail("the anchors do not match the list");
        std::vector<char*> args{argv[0]};
        for (++i; i < argc; ++i) args.push_back(argv[i]);
        return playPart(args, list, std::atoi(argv[2]), anchors, a[4]);
    }
    if (a.size() < 2 || a[1][0] == '-') {
        std::fprintf(stderr, "usage: playthrough LIST [--check RECORDED] [game switches...]\n");
        return 2;
    }
    const std::string listPath = a[1];
    std::string recorded;
    std::vector<std::string> switches;
    for (size_t i = 2; i < a.size(); ++i) {
        if (a[i] == "--check" && i + 1 < a.size())
            recorded = a[++i];
        else
            switches.push_back(a[i]);
    }
    const std::vector<Segment> list = readList(listPath);
    const std::string scratch = tempFolder();
    std::string state = recorded.empty() && std::getenv("TANDREL_STATE") != nullptr
                            ? std::getenv("TANDREL_STATE")
                            : scratch + "/state.txt";
    std::ofstream(state, std::ios::trunc).flush();
    setenv("TANDREL_STATE", state.c_str(), 1);
    unsetenv("TANDREL_RESET_AFTER");
    unsetenv("TANDREL_RANDOM_INPUT");

    // Where each segment's level has its first tick in a run of its own.
    std::vector<unsigned> anchors(list.size(), 0);
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].level.empty()) continue;
        bool same = false;
        for (size_t j = 0; j < i && !same; ++j)
            if (list[j].level == list[i].level && list[j].locator == list[i].locator) {
                anchors[i] = anchors[j];
                same = true;
            }
        if (same) continue;
        std::vector<std::string> args{a[0], "--first-tick", list[i].level, list[i].locator};
        args.insert(args.end(), switches.begin(), switches.end());
        std::string out;
        setenv("TANDREL_CARD", (scratch + "/measure").c_str(), 1);
        const int status = spawn(args,
                                 {"TANDREL_STATE", "TANDREL_FRAMES", "TANDREL_INPUT", "TANDREL_LOG",
                                  "TANDREL_AUDIO_OUT"},
                                 &out);
        const size_t at = out.rfind("first-tick ");
        if (status != 0 || at == std::string::npos)
            fail("line " + std::to_string(list[i].line) + ": " + list[i].level + " " +
                 list[i].locator + " does not start in a run of its own");
        anchors[i] = static_cast<unsigned>(std::strtoul(out.c_str() + at + 11, nullptr, 10));
    }
    // A new card, kept from one run to the next.
    setenv("TANDREL_CARD", (scratch + "/card").c_str(), 1);

    const std::string frames =
        std::getenv("TANDREL_FRAMES") != nullptr ? std::getenv("TANDREL_FRAMES") : "";
    const std::string progress = scratch + "/progress.txt";
    const int parts = list.back().part + 1;
    for (int part = 0; part < parts; ++part) {
        std::ofstream(state, std::ios::app) << "power-on " << part + 1 << "\n";
        if (!frames.empty()) {
            const std::string folder = frames + "/run" + std::to_string(part + 1);
            std::system(("mkdir -p '" + folder + "'").c_str());
            setenv("TANDREL_FRAMES", folder.c_str(), 1);
        }
        std::vector<std::string> args{a[0], "--part", std::to_string(part), listPath, progress};
        for (unsigned n : anchors) args.push_back(std::to_string(n));
        args.push_back("--");
        args.insert(args.end(), switches.begin(), switches.end());
        std::string out;
        const int status = spawn(args, {}, &out);
        std::fputs(out.c_str(), stdout);
        if (status != 0)
            fail("run " + std::to_string(part + 1) + " ended with status " +
                 std::to_string(status));
    }
    const std::string entered = readFile(progress);
    std::fputs(entered.c_str(), stdout);
    size_t count = 0;
    for (char c : entered) count += c == '\n';
    if (count != list.size())
        fail("only " + std::to_string(count) + " of the " + std::to_string(list.size()) +
             " segments were played");
    int status = 0;
    if (!recorded.empty()) {
        const std::string lines = readFile(state);
        const char* rewrite = std::getenv("TANDREL_REWRITE_GOLDEN");
        if (rewrite != nullptr && rewrite[0] == '1') {
            std::ofstream(recorded, std::ios::binary) << lines;
            std::printf("playthrough: recorded %s\n", recorded.c_str());
        } else {
            const std::string want = readFile(recorded);
            if (want != lines) {
                std::stringstream x(want), y(lines);
                std::string p, q;
                int n = 0;
                for (;;) {
                    ++n;
                    const bool morePast = bool(std::getline(x, p)),
                               moreNow = bool(std::getline(y, q));
                    if (!morePast) p = "(end)";
                    if (!moreNow) q = "(end)";
                    if (p != q || (!morePast && !moreNow)) break;
                }
                std::fprintf(stderr,
                             "playthrough: the state lines differ from %s at line %d:\n  recorded: "
                             "%s\n  now:      %s\n(TANDREL_REWRITE_GOLDEN=1 records them again)\n",
                             recorded.c_str(), n, p.c_str(), q.c_str());
                status = 1;
            }
        }
    }
    std::system(("rm -rf '" + scratch + "'").c_str());
    return status;
}
