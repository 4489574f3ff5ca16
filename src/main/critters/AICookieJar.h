#pragma once

namespace mud {

// The level's set of AI markers, held by the simulation while a level is
// loaded. So far the least the levels need: a jar made at load and
// destroyed at unload, so that a marker maker always finds one.
class AICookieJar {
public:
    static AICookieJar* make();
    // A null jar is ignored.
    static void destroy(AICookieJar* jar);

private:
    AICookieJar() = default;
    ~AICookieJar() = default;
};

}  // namespace mud
