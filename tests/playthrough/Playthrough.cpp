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
// playthrough with status 1, naming the segment and where the player
// stands.
//
// A segment's script may also hold walk lines, which the runner plays
// itself (they never reach the game's input script):
//
//   F walk X,Z [X,Z...] [r=R] [limit=N]
//
// From frame F the runner steers port 0's stick each tick toward the point
// X,Z (the level's own floor coordinates: x, and z with north negative),
// then the next, until the player is within R metres (default 0.4) of the
// last: it reads her position and the active camera's heading from the game
// and turns the direction to the point into the stick as that camera sees
// it, so a walk holds whatever the camera does. Points go through doorways
// (a wall in the way stops her). The stick then lets go. A switch out of
// the level (a door) also ends the walk. A walk that has not ended N
// retraces after it began (default 1,200) ends the playthrough with status
// 1, naming the line, where she is and where she was going. Frames after a
// walk line count from the walk's end, so the lines of a script with walks
// go in order of frame.
//
//   F chase SPECIES [r=R] [limit=N]
//
// A walk toward a critter that moves (or teleports): from frame F the
// runner steers each tick toward the nearest critter of SPECIES (its
// species name, as in the species table) that can be targeted, until the
// player is within R metres of it (default 2) and faces it (within 10
// degrees; one already near is walked toward until she does). While
// none can be targeted (one away in a teleport) the stick rests and the
// chase waits; with no critter of SPECIES left at all (all beaten) the
// chase ends at once, so a fight's script may hold more chases than it
// needs. A door, the limit and the frames after it go as for a walk; a
// SPECIES the game does not know ends the playthrough with status 1,
// naming the line.
//
// Every run appends its state lines (TANDREL_STATE, or a file of its own
// with --check) to one file. --check compares them with RECORDED, and
// TANDREL_REWRITE_GOLDEN=1 records them there instead.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "elem/mud/camera/Camera.h"
#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/Critter.h"
#include "main/critters/Species.h"
#include "main/levels/BaseLevel.h"
#include "main/levels/GameLevel.h"
#include "main/levels/LevelSwitch.h"
#include "main/player/SquadController.h"
#include "main/shell/MainLoop.h"
#include "platform/os/InputScript.h"
#include "platform/pad/PAD.h"
#include "platform/vi/VI.h"

namespace {

constexpr unsigned kResetDelay = 120;
constexpr unsigned kLevelWait = 3600;

constexpr float kWalkRadius = 0.4f;
constexpr float kChaseRadius = 2.0f;
constexpr float kChaseFacing = 0.17f;  // radians, about 10 degrees
constexpr unsigned kWalkLimit = 1200;

struct Point {
    float x = 0.0f, z = 0.0f;
};

// One line of a segment's script: an event for the game's input script
// (kind and the rest of the line), or a walk to points or a chase after a
// species (event empty).
struct Line {
    long frame = 0;
    std::string event;
    std::vector<Point> points;
    std::string species;
    float radius = kWalkRadius;
    unsigned limit = kWalkLimit;
    int number = 0;
};

struct Segment {
    std::string level, locator, script;  // level empty: power-on
    bool resetAfter = false;
    int part = 0;
    int line = 0;
    std::vector<Line> lines;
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

bool readNumber(const std::string& word, float lo, float hi, float* out) {
    char* end = nullptr;
    const float v = std::strtof(word.c_str(), &end);
    if (end == word.c_str() || *end != '\0' || !std::isfinite(v) || v < lo || v > hi) return false;
    *out = v;
    return true;
}

// The lines of a segment's script; a bad line ends the playthrough.
std::vector<Line> readScript(const std::string& path, const std::string& text) {
    std::vector<Line> out;
    std::stringstream lines(text);
    int number = 0;
    bool walks = false;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        const std::string where = path + ":" + std::to_string(number) + ": ";
        std::stringstream words(line.substr(0, line.find('#')));
        std::string first, kind;
        if (!(words >> first)) continue;
        words >> kind;
        for (char& c : kind) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        Line l;
        l.number = number;
        char* end = nullptr;
        l.frame = std::strtol(first.c_str(), &end, 10);
        if (kind != "walk" && kind != "chase") {
            std::string rest, error;
            std::getline(words, rest);
            l.event = kind + rest;
            if (!host::InputScript().parse((first + " " + l.event).c_str(), &error))
                fail(where + error.substr(error.find(':') + 2));
            if (kind != "reset") out.push_back(l);
            continue;
        }
        const bool chase = kind == "chase";
        const std::string a = chase ? "a chase's " : "a walk's ";
        if (end == first.c_str() || *end != '\0' || l.frame < 0 || l.frame > 10000000)
            fail(where + a + "frame is not a frame");
        walks = true;
        if (chase) {
            l.radius = kChaseRadius;
            if (!(words >> l.species) || l.species.find('=') != std::string::npos)
                fail(where + "a chase after no species");
        }
        for (std::string w; words >> w;) {
            for (char& c : w) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            float v = 0.0f;
            Point q;
            const size_t comma = w.find(',');
            if (w.compare(0, 2, "r=") == 0) {
                if (!readNumber(w.substr(2), 0.05f, 50.0f, &l.radius))
                    fail(where + a + "radius is not 0.05..50: " + w);
            } else if (w.compare(0, 6, "limit=") == 0) {
                if (!readNumber(w.substr(6), 1.0f, 100000.0f, &v))
                    fail(where + a + "limit is not 1..100000 retraces: " + w);
                l.limit = static_cast<unsigned>(v);
            } else if (!chase && comma != std::string::npos &&
                       readNumber(w.substr(0, comma), -100000.0f, 100000.0f, &q.x) &&
                       readNumber(w.substr(comma + 1), -100000.0f, 100000.0f, &q.z)) {
                l.points.push_back(q);
            } else {
                fail(where +
                     (chase ? "not a chase's r=R or limit=N: "
                            : "not a walk's X,Z, r=R or limit=N: ") +
                     w);
            }
        }
        if (!chase && l.points.empty()) fail(where + "a walk to nowhere");
        out.push_back(l);
    }
    // Frames after a walk count from its end: the lines must be in order.
    if (walks)
        for (size_t i = 1; i < out.size(); ++i)
            if (out[i].frame < out[i - 1].frame)
                fail(path + ":" + std::to_string(out[i].number) +
                     ": frames go back in a script with walks");
    return out;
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
        if (!ok) fail(where + "cannot read " + s.script);
        s.lines = readScript(s.script, script);
        list.push_back(s);
    }
    if (list.empty()) fail(path + " names no segment");
    if (!list.back().resetAfter) fail(path + " does not end with a reset");
    return list;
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

// The active player's place on the floor (x, z) and, when asked, her
// heading; false without one.
bool playerAt(Point* at, float* heading = nullptr) {
    game::GameLevel* level = game::BaseLevel::activeLevel != nullptr
                                 ? game::BaseLevel::activeLevel->isGameLevel()
                                 : nullptr;
    game::SquadController* squad = level != nullptr ? level->getSquad() : nullptr;
    const game::Critter* c = squad != nullptr ? squad->getActivePlayer() : nullptr;
    if (c == nullptr || !std::isfinite(c->position.x) || !std::isfinite(c->position.y))
        return false;
    // The game's floor is x, y with y north; the level's z runs south.
    at->x = c->position.x;
    at->z = -c->position.y;
    if (heading != nullptr) *heading = mud::coords::heading(c->orientation);
    return true;
}

// The stick that walks the player from at toward to as the active camera
// sees it (the player turns the stick by the camera's heading); false, and
// the stick at rest, without a camera.
bool stickToward(const Point& at, const Point& to, PADStatus* pad) {
    *pad = PADStatus{};
    mud::Sim* sim = mud::g_sim;
    mud::Camera* camera = sim != nullptr && sim->cameraStack != nullptr
                              ? sim->cameraStack->getActiveCamera()
                              : nullptr;
    if (camera == nullptr) return false;
    const float cameraHeading = mud::coords::heading(camera->getOrient());
    const float world = mud::coords::heading(bent::Vec2f(to.x - at.x, at.z - to.z));
    const float stick = world - cameraHeading;
    if (!std::isfinite(stick)) return false;
    pad->stickX = static_cast<int8_t>(std::lround(-127.0f * std::sin(stick)));
    pad->stickY = static_cast<int8_t>(std::lround(127.0f * std::cos(stick)));
    return true;
}

// The critters of a chase's species: false when none is left; otherwise
// true, with *found set when one can be targeted and *to the nearest such.
bool nearestOf(const game::Species& species, const Point& at, bool* found, Point* to) {
    *found = false;
    bool any = false;
    float best = 0.0f;
    for (const game::Critter* c : species.critters) {
        if (c == nullptr || c->hitPoints <= 0) continue;
        any = true;
        if (c->targetable == 0 || !std::isfinite(c->position.x) || !std::isfinite(c->position.y))
            continue;
        const Point p{c->position.x, -c->position.y};
        const float d = std::hypot(p.x - at.x, p.z - at.z);
        if (!*found || d < best) {
            *found = true;
            best = d;
            *to = p;
        }
    }
    return any;
}

// The player heading within kChaseFacing of the way from at to to.
bool facingWithin(float heading, const Point& at, const Point& to) {
    const float way = mud::coords::heading(bent::Vec2f(to.x - at.x, at.z - to.z));
    const float off = std::remainder(way - heading, 2.0f * static_cast<float>(M_PI));
    return std::isfinite(off) && std::fabs(off) <= kChaseFacing;
}

std::string place(const Point& p) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.2f, %.2f)", static_cast<double>(p.x),
                  static_cast<double>(p.z));
    return text;
}

// Where the player stands, for a message: ", the player at (x, z)" or "".
std::string where() {
    Point at;
    return playerAt(&at) ? ", the player at " + place(at) : std::string();
}

// Child: one run (from power-on to its reset) of the segments of part.
int playPart(std::vector<char*> args, const std::vector<Segment>& list, int part,
             const std::vector<unsigned>& anchors, const std::string& progress) {
    std::vector<size_t> mine;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].part == part) mine.push_back(i);
    // The segment playing: its next line, the shift of its frames, the last
    // frame fed; a walk waits for walkAt, or runs from walkBegan.
    const Segment* seg = nullptr;
    size_t next = 0, point = 0;
    long shift = 0;
    unsigned last = 0, walkAt = 0, walkBegan = 0, walkStarts = 0;
    bool walkPending = false, walking = false;
    // Feeds the segment's events up to its next walk (or its end, and the
    // reset after it), none before now.
    auto feedFrom = [&](unsigned now, std::string text) {
        last = std::max(last, now);
        for (; next < seg->lines.size() && !seg->lines[next].event.empty(); ++next) {
            const long at = std::max<long>(now, seg->lines[next].frame + shift);
            text += std::to_string(at) + " " + seg->lines[next].event + "\n";
            last = std::max(last, static_cast<unsigned>(at));
        }
        walkPending = next < seg->lines.size();
        walking = false;
        if (walkPending) {
            walkAt = static_cast<unsigned>(std::max<long>(now, seg->lines[next].frame + shift));
            last = std::max(last, walkAt);
        } else if (seg->resetAfter) {
            last += kResetDelay;
            text +=
                std::to_string(last) + " reset down\n" + std::to_string(last + 4) + " reset up\n";
        }
        feed(text);
    };
    auto enter = [&](size_t k, unsigned now) {
        seg = &list[mine[k]];
        shift =
            seg->level.empty() ? 0 : static_cast<long>(now) - static_cast<long>(anchors[mine[k]]);
        next = 0;
        last = now;
        // The pad at rest first: a stick held at the switch lets go.
        feedFrom(now, std::to_string(now) + " pad 0\n");
        std::ofstream(progress, std::ios::app)
            << "retrace " << now << " segment " << mine[k] << " "
            << seg->script.substr(seg->script.rfind('/') + 1) << "\n";
    };
    // A walk's tick: steers toward its point, passes on to the next within
    // reach; at the last, or out of the level, the stick lets go and the
    // script goes on from here.
    auto walk = [&](unsigned now) {
        const Line& l = seg->lines[next];
        if (!walking) {
            walking = true;
            walkBegan = now;
            walkStarts = levelStarts();
            point = 0;
        }
        const std::string line = seg->script + ":" + std::to_string(l.number) + ": ";
        Point at, to;
        float facing = 0.0f;
        const bool here = playerAt(&at, &facing);
        bool done = levelStarts() != walkStarts, seen = false;
        if (!l.species.empty() && !done) {
            const game::Species* species = game::Species::byName(l.species.c_str());
            if (species == nullptr)
                fail(line + "a chase after " + l.species + ", a species the game does not know");
            done = !nearestOf(*species, at, &seen, &to) ||
                   (here && seen && std::hypot(to.x - at.x, to.z - at.z) <= l.radius &&
                    facingWithin(facing, at, to));
        } else if (!done) {
            while (here && point < l.points.size() &&
                   std::hypot(l.points[point].x - at.x, l.points[point].z - at.z) <= l.radius)
                ++point;
            done = point == l.points.size();
            if (!done) to = l.points[point];
            seen = !done;
        }
        if (done) {
            ++next;
            shift = static_cast<long>(now) - l.frame;
            feedFrom(now, std::to_string(now) + " pad 0\n");
            return;
        }
        if (now - walkBegan > l.limit) {
            const std::string goal = l.species.empty()
                                         ? "walk to " + place(to) + " (point " +
                                               std::to_string(point + 1) + " of " +
                                               std::to_string(l.points.size()) + ")"
                                         : "chase after " + l.species +
                                               (seen ? " (the nearest at " + place(to) + ")"
                                                     : std::string(" (none to be targeted)"));
            fail(line + goal + " not reached in " + std::to_string(l.limit) + " retraces: " +
                 (!here ? std::string("there is no player")
                        : "the player is at " + place(at) +
                              (seen ? ", " + std::to_string(std::hypot(to.x - at.x, to.z - at.z)) +
                                          " m from it"
                                    : std::string())) +
                 " (the running level is " + activeName() + ")");
        }
        PADStatus pad{};
        if (here && seen) stickToward(at, to, &pad);
        host::padSetPort(0, &pad);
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
        if (walkPending && now >= walkAt) {
            walk(now);
            continue;
        }
        if (now > last + kLevelWait) {
            if (k + 1 < mine.size())
                fail("line " + std::to_string(list[mine[k + 1]].line) + ": " +
                     list[mine[k + 1]].level + " did not start within " +
                     std::to_string(kLevelWait) + " retraces of the end of " + seg->script +
                     " (the running level is " + activeName() + where() + ")");
            fail("the reset after " + seg->script + " did not end the run");
        }
    }
}

struct Child {
    pid_t pid = -1;
    int out = -1;
};

// Starts this program with args, its standard output to a pipe.
Child start(const std::vector<std::string>& args, const std::vector<std::string>& unset) {
    int fd[2];
    if (pipe(fd) != 0) fail("no pipe");
    const pid_t pid = fork();
    if (pid == 0) {
        for (const std::string& u : unset) unsetenv(u.c_str());
        dup2(fd[1], 1);
        close(fd[0]);
        close(fd[1]);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv("/proc/self/exe", argv.data());
        _exit(127);
    }
    close(fd[1]);
    if (pid < 0) fail("no child");
    return Child{pid, fd[0]};
}

// Reads the child's output to its end; its exit status.
int finish(const Child& child, std::string* out) {
    char buf[4096];
    for (ssize_t n; (n = read(child.out, buf, sizeof buf)) > 0;) out->append(buf, n);
    close(child.out);
    int status = 0;
    waitpid(child.pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int spawn(const std::vector<std::string>& args, const std::vector<std::string>& unset,
          std::string* out) {
    return finish(start(args, unset), out);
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

    // Where each segment's level has its first tick in a run of its own:
    // a few runs at a time, each on a card of its own.
    constexpr size_t kMeasuring = 4;
    std::vector<unsigned> anchors(list.size(), 0);
    std::vector<size_t> measured;
    for (size_t i = 0; i < list.size(); ++i) {
        bool same = list[i].level.empty();
        for (size_t j = 0; j < i && !same; ++j)
            same = list[j].level == list[i].level && list[j].locator == list[i].locator;
        if (!same) measured.push_back(i);
    }
    std::vector<Child> running(measured.size());
    auto collect = [&](size_t m) {
        const size_t i = measured[m];
        std::string out;
        const int status = finish(running[m], &out);
        const size_t at = out.rfind("first-tick ");
        if (status != 0 || at == std::string::npos)
            fail("line " + std::to_string(list[i].line) + ": " + list[i].level + " " +
                 list[i].locator + " does not start in a run of its own");
        anchors[i] = static_cast<unsigned>(std::strtoul(out.c_str() + at + 11, nullptr, 10));
    };
    for (size_t m = 0; m < measured.size(); ++m) {
        if (m >= kMeasuring) collect(m - kMeasuring);
        const size_t i = measured[m];
        std::vector<std::string> args{a[0], "--first-tick", list[i].level, list[i].locator};
        args.insert(args.end(), switches.begin(), switches.end());
        setenv("TANDREL_CARD", (scratch + "/measure" + std::to_string(m)).c_str(), 1);
        running[m] = start(args, {"TANDREL_STATE", "TANDREL_FRAMES", "TANDREL_INPUT", "TANDREL_LOG",
                                  "TANDREL_AUDIO_OUT"});
    }
    for (size_t m = measured.size() > kMeasuring ? measured.size() - kMeasuring : 0;
         m < measured.size(); ++m)
        collect(m);
    for (size_t i = 0; i < list.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (!list[i].level.empty() && list[j].level == list[i].level &&
                list[j].locator == list[i].locator) {
                anchors[i] = anchors[j];
                break;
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
