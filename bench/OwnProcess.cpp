/*
 * Forks a child to run the benchmark body and carries its results back through a pipe as lines of
 * text, which the parent parses and replays into its own state. The closing "end" line marks a
 * complete report; without it the parent treats the child as having died early. The parent's
 * timing loop does no work and only hands over the child's time.
 */
#include "OwnProcess.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "elem/bent/gamecube/Hardware.h"
#include "elem/mud/sound/Streaming.h"

namespace benchfork {

namespace {

// A write may take just part of the text, so this goes on from where it stopped. On failure it
// gives up silently, and the missing "end" line tells the parent.
void writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += size_t(n);
    }
}

// Reads until end of file, which comes once every write end is closed, so the parent must close
// its own first.
std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, size_t(n));
    return text;
}

}  // namespace

void inOwnProcess(benchmark::State& state,
                  const std::function<void(benchmark::State&, Report&)>& body) {
    int fds[2];
    if (::pipe(fds) != 0) {
        state.SkipWithError("cannot make a pipe");
        return;
    }
    // Text still buffered at the fork would be copied into the child and printed twice.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        state.SkipWithError("cannot fork");
        return;
    }
    if (child == 0) {
        ::close(fds[0]);
        // The game's stream, when it runs, reads no more, and the reads
        // already asked for are let finish: the body may restart the drive
        // under them.
        mud::streaming::uninit();
        for (int frame = 0; frame < 60; ++frame) bent::waitForNextFrame();
        Report report;
        body(state, report);
        if (report.error.empty() && state.error_occurred())
            report.error = "the benchmark failed in its own process";
        // One line each: the seconds, the error (rest of the line), then
        // the counters by name.
        std::string text;
        char line[512];
        std::snprintf(line, sizeof line, "seconds %.17g\n", report.seconds);
        text += line;
        if (!report.error.empty()) text += "error " + report.error + "\n";
        for (const auto& c : state.counters) {
            std::snprintf(line, sizeof line, "counter %s %.17g\n", c.first.c_str(),
                          double(c.second.value));
            text += line;
        }
        text += "end\n";
        writeAll(fds[1], text);
        std::fflush(nullptr);
        ::_exit(0);
    }
    ::close(fds[1]);
    // Read before waiting: a child blocked on a full pipe would never exit.
    const std::string text = readAll(fds[0]);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (text.size() < 4 || text.compare(text.size() - 4, 4, "end\n") != 0) {
        const std::string why = WIFSIGNALED(status)
                                    ? "signal " + std::to_string(WTERMSIG(status))
                                    : "status " + std::to_string(WEXITSTATUS(status));
        state.SkipWithError(("the benchmark's own process ended early (" + why + ")").c_str());
        return;
    }
    double seconds = 0.0;
    std::string error;
    std::map<std::string, double> counters;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        const std::string l = text.substr(at, end - at);
        at = end + 1;
        if (l.compare(0, 8, "seconds ") == 0) {
            seconds = std::strtod(l.c_str() + 8, nullptr);
        } else if (l.compare(0, 6, "error ") == 0) {
            error = l.substr(6);
        } else if (l.compare(0, 8, "counter ") == 0) {
            // The last space splits name from value, so a name may hold spaces: "counter a b 2"
            // gives "a b" and 2.
            const size_t space = l.rfind(' ');
            counters[l.substr(8, space - 8)] = std::strtod(l.c_str() + space + 1, nullptr);
        }
    }
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Spreads the total evenly: 2 seconds over 20 iterations sets 0.1 each, which add up to the
    // child's time again.
    const double iterations = double(state.max_iterations);
    for (auto _ : state) state.SetIterationTime(iterations > 0 ? seconds / iterations : 0.0);
    for (const auto& c : counters) state.counters[c.first] = c.second;
}

}  // namespace benchfork
