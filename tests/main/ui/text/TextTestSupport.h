#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "elem/bent/gamecube/Hardware.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/resource/TDResourceManager.h"
#include "elem/mud/script/LuaState.h"
#include "elem/mud/sound/Sound.h"
#include "elem/mud/sound/SoundChannel.h"
#include "elem/mud/world/Sim.h"
#include "elem/resdata/FontResource.h"
#include "rancid/RancidTestSupport.h"
#include "support/ResourceManagerScope.h"
#include "support/SampleDiscDrive.h"

namespace texttest {

// The sample disc's start-up files (fonts, icons) and chatter (voice
// clips), a Lua state of its own and 30 ticks a second, so tick counts read
// as in the examples. Debug messages go to a log the test can read.
class TextFixture : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef TANDREL_SAMPLE_DISC
        GTEST_SKIP() << "needs the sample disc";
#else
        useSampleDiscDrive(TANDREL_SAMPLE_DISC);
        m_resources = new ResourceManagerScope();
        m_backend = new rancidtest::Backend();  // a 640 x 480 screen
        mud::initializeSoundSystem(nullptr);
        tandrel::loadResFile("startup.res", 0, 0);
        tandrel::loadResFile("chatter/english.res", 0, 0);
        mud::initLua();
        mud::beginUpdate(1.0f / 30.0f, 30.0f);
        char path[] = "/tmp/tandrel_text_logXXXXXX";
        const int fd = mkstemp(path);
        if (fd >= 0) close(fd);
        m_log = path;
        setenv("TANDREL_LOG", m_log.c_str(), 1);
        font = mud::findResource<twig::FontResource>("interface/georgia14");
        ASSERT_NE(font, nullptr);
#endif
    }
    void TearDown() override {
        if (m_resources == nullptr) return;
        unsetenv("TANDREL_LOG");
        std::remove(m_log.c_str());
        mud::closeLua();
        mud::stopAllSounds(true);
        tandrel::unloadResFile("chatter/english.res");
        tandrel::unloadResFile("startup.res");
        delete m_backend;
        m_backend = nullptr;
        delete m_resources;
        m_resources = nullptr;
        mud::shutdownSoundSystem();
        unsetenv("TANDREL_DISC");
    }
    static void lua(const std::string& chunk) {
        ASSERT_EQ(mud::lua_dostring(g_LuaState, chunk.c_str()), 0) << chunk;
    }
    // What the debug log holds so far; reading empties it.
    std::string takeLog() {
        std::ifstream in(m_log);
        std::stringstream s;
        s << in.rdbuf();
        std::ofstream(m_log, std::ios::trunc);
        return s.str();
    }

    const twig::FontResource* font = nullptr;

private:
    ResourceManagerScope* m_resources = nullptr;
    rancidtest::Backend* m_backend = nullptr;
    std::string m_log;
};

}  // namespace texttest
