#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bent {
class Scheduler;
}

namespace game {

// The subtitles of a movie: the lines of its cutscene_text entry (time,
// text key, time, text key, ..., optional final time; milliseconds from the
// start), shown one after another through the main text manager on the
// scheduler's millisecond clock.
class BinkTextManager {
public:
    // No line is due past the end of the list.
    static constexpr uint32_t kNever = 1879048192u;

    BinkTextManager(bent::Scheduler* scheduler, const char* movieName);
    ~BinkTextManager();
    BinkTextManager(const BinkTextManager&) = delete;
    BinkTextManager& operator=(const BinkTextManager&) = delete;

    void update();
    // Hides the current line and shows the next at once.
    void advance();
    void render();

    // The key shown now, or null.
    const char* currentLine() const;
    size_t lineCount() const { return m_times.size(); }
    uint32_t lineTime(size_t i) const { return m_times[i]; }

private:
    void show(size_t index);

    bent::Scheduler* m_scheduler;
    // Empty for a key without a help-text entry (a gap), and the final null.
    std::vector<std::string> m_lines;
    std::vector<uint32_t> m_times;
    size_t m_next = 0;
    int m_current = -1;
    uint32_t m_startClock;
};

}  // namespace game
