/*
 * Steps through a movie's subtitles on the scheduler clock. The constructor turns the script table
 * into two parallel lists, keys and times, closed by an empty key. Both update and advance walk
 * them with m_next and leave it to show to hide the old key and enable the new one. A key stays
 * enabled in the main text manager until it is disabled, so the destructor has to hide the last
 * one.
 */
#include "main/levels/BinkTextManager.h"

#include <cmath>
#include <cstring>

#include "elem/bent/core/Scheduler.h"
#include "elem/mud/script/ConfigTable.h"
#include "main/levels/LevelOverlays.h"
#include "main/ui/HelpText.h"
#include "main/ui/TextManager.h"

namespace game {

namespace {

// A script time in milliseconds: negative times start at once, NaN and
// missing ones never come.
uint32_t toTime(float ms) {
    if (!(ms == ms)) return BinkTextManager::kNever;
    if (ms <= 0.0f) return 0;
    // 4294967040 is the largest float below 2^32; converting a larger one to uint32_t would be
    // undefined.
    if (ms >= 4294967040.0f) return 4294967040u;
    return static_cast<uint32_t>(ms);
}

}  // namespace

BinkTextManager::BinkTextManager(bent::Scheduler* scheduler, const char* movieName)
    : m_scheduler(scheduler), m_startClock(scheduler != nullptr ? scheduler->clockMs : 0) {
    const char* key = movieName != nullptr ? movieName : "";
    if (const char* slash = std::strrchr(key, '/')) key = slash + 1;
    mud::ConfigTable table;
    if (table.findTable("cutscene_text") && table.findSubTable(key)) {
        const int n = table.getArrayLength();
        m_lines.reserve(static_cast<size_t>(n / 2 + 1));
        m_times.reserve(static_cast<size_t>(n / 2 + 1));
        // The time is pushed before the text is tested: five entries t0 k0 t1 k1 t2 give three
        // times and two keys, and the closing line evens the lists out.
        for (int i = 0;; i += 2) {
            m_times.push_back(i < n ? toTime(table.getElementAsFloat(i, static_cast<float>(kNever)))
                                    : kNever);
            const char* text = i + 1 < n ? table.getElementAsString(i + 1, nullptr) : nullptr;
            if (text == nullptr) break;
            // An unknown key still takes a slot, or the later keys would pair with the wrong
            // times.
            m_lines.push_back(findHelpText(text) != nullptr ? text : "");
        }
    }
    // The closing line: the final time ends the last text.
    m_lines.push_back("");
    if (m_times.size() < m_lines.size()) m_times.push_back(kNever);
}

BinkTextManager::~BinkTextManager() {
    if (m_current >= 0 && !m_lines[static_cast<size_t>(m_current)].empty())
        if (TextManager* m = getMainTextManager())
            m->disable(m_lines[static_cast<size_t>(m_current)].c_str());
}

void BinkTextManager::show(size_t index) {
    TextManager* m = getMainTextManager();
    if (m_current >= 0 && m != nullptr && !m_lines[static_cast<size_t>(m_current)].empty())
        m->disable(m_lines[static_cast<size_t>(m_current)].c_str());
    m_current = index < m_lines.size() ? static_cast<int>(index) : -1;
    if (m_current >= 0 && m != nullptr && !m_lines[index].empty())
        m->enable(m_lines[index].c_str(), -1);
}

void BinkTextManager::update() {
    if (m_scheduler == nullptr) return;
    const uint32_t due = m_next < m_times.size() ? m_times[m_next] : kNever;
    // The unsigned difference stays right when the clock wraps. A call shows at most one line.
    if (m_scheduler->clockMs - m_startClock >= due) {
        show(m_next);
        ++m_next;
    }
}

void BinkTextManager::advance() {
    show(m_next);
    ++m_next;
}

void BinkTextManager::render() { drawHelpTexts(); }

const char* BinkTextManager::currentLine() const {
    if (m_current < 0 || m_lines[static_cast<size_t>(m_current)].empty()) return nullptr;
    return m_lines[static_cast<size_t>(m_current)].c_str();
}

}  // namespace game
