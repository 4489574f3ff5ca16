// Input scripts from random bytes, read from a host file as the setting
// names it: a bad script must be refused with its fault (fatal when loaded
// from the setting), and a good one must hand out its events in order.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "platform/os/Host.h"
#include "platform/os/InputScript.h"

namespace {

std::string g_file;

void setUp() {
    if (!g_file.empty()) return;
    std::string tmpl = (std::filesystem::temp_directory_path() / "inputfuzzXXXXXX").string();
    char* dir = mkdtemp(tmpl.data());
    if (dir == nullptr) std::abort();
    g_file = std::string(dir) + "/input.txt";
    setenv("TANDREL_INPUT", g_file.c_str(), 1);
}

void countEvent(const host::InputEvent& e, void* context) {
    *static_cast<uint32_t*>(context) += e.frame & 1;
}

void loadAndTake(void*) {
    host::loadInputScript();
    host::InputCursor cursor;
    uint32_t sum = 0;
    for (uint32_t retrace : {0u, 1u, 60u, 1000u, 0xFFFFFFFFu})
        host::takeInputEvents(retrace, ~0u, &cursor, countEvent, &sum);
}

}  // namespace

int tandrelFuzzTarget(const uint8_t* data, size_t size) {
    setUp();
    if (!rewriteFile(g_file.c_str(), data, size)) return 0;
    // A bad script named by the setting is the console's fatal error.
    runCatchingDie(loadAndTake, nullptr);

    std::string text(reinterpret_cast<const char*>(data), size);
    host::InputScript script;
    std::string error;
    if (script.parse(text.c_str(), &error)) {
        uint32_t last = 0;
        for (const host::InputEvent& e : script.events()) {
            if (e.frame < last) std::abort();
            last = e.frame;
        }
    } else if (error.empty() || !script.events().empty()) {
        std::abort();
    }
    host::setInputScript(nullptr, nullptr);
    return 0;
}

void tandrelFuzzSeeds(std::vector<FuzzInput>& out) {
    const char* scripts[] = {
        "# every kind of line\n"
        "10 pad 0 A B stick=72,-128 cstick=0,127 l=255 r=3\n"
        "12 pad 0\n"
        "5 connect 1\n"
        "6 disconnect 2\n"
        "7 error 3\n"
        "20 reset down\n"
        "24 reset up\n"
        "30 drive cover-open\n"
        "31 drive 5\n"
        "90 drive ready\n"
        "100 readfail retry\n"
        "101 readfail\n",
        "0 PAD 3 start up down left right x y z\n\n   \n1 pad 1 stick=1,1 # note\n",
        "3 card a pull\n4 card b insert spare\n5 card 0 change other-1\n6 card a busy 4\n"
        "7 card a damaged header\n8 card 1 full\n9 card a wrong-region\n10 card a ok\n",
    };
    for (const char* s : scripts) out.emplace_back(s, s + std::char_traits<char>::length(s));
}
