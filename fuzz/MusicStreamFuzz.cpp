// Music track records ("musc") from random bytes, in a stream file beside
// sound tracks and their audio section: the streaming must refuse a record
// that cannot be played, with its message, and play one it takes without
// reading outside the file or its buffers.
#include <stdlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "elem/bent/core/Scheduler.h"
#include "elem/bent/gamecube/Hardware.h"
#include "elem/mud/resource/ResourceFile.h"
#include "elem/mud/resource/TDResourceManager.h"
#include "elem/mud/sound/SoundChannel.h"
#include "elem/mud/sound/Streaming.h"
#include "elem/resdata/IndexResource.h"
#include "elem/resdata/MusicResource.h"
#include "reswrite/StreamWriter.h"

namespace {

std::string g_disc;
reswrite::StreamFileWriter g_tracks;
const char* const kTrackNames[] = {"adpcm", "pcm16", "pcm8"};

void setUp() {
    if (!g_disc.empty()) return;
    std::string tmpl = (std::filesystem::temp_directory_path() / "musicfuzzXXXXXX").string();
    char* dir = mkdtemp(tmpl.data());
    if (dir == nullptr) std::abort();
    g_disc = dir;
    setenv("TANDREL_DISC", dir, 1);
    bent::initHardware(nullptr, nullptr);
    tandrel::initResourceManager();
    mud::initializeSoundSystem(nullptr);
    bent::Scheduler* system = bent::getSystemScheduler();
    system->secondsPerTick = 1.0f / 60.0f;
    system->ticksPerSecond = 60.0f;
    // Short sound tracks whose records and samples the input lies beside.
    g_tracks.addTrack(kTrackNames[0], reswrite::makeSine(32000, 300, 0.4, 0.3, 2),
                      reswrite::MusicEncoding::Adpcm);
    g_tracks.addTrack(kTrackNames[1], reswrite::makeSine(22050, 440, 0.3, 0.3, 1),
                      reswrite::MusicEncoding::Pcm16);
    g_tracks.addTrack(kTrackNames[2], reswrite::makeSine(16000, 500, 0.2, 0.3, 2),
                      reswrite::MusicEncoding::Pcm8);
}

void writeStreams(const uint8_t* record, size_t size) {
    reswrite::ResourceFileWriter w;
    g_tracks.write(w);
    reswrite::Blob b;
    b.putBytes(record, size);
    w.addResource("input", reswrite::tag("musc"), b);
    const std::vector<uint8_t> file = w.build();
    if (!rewriteFile((g_disc + "/streams.res").c_str(), file.data(), file.size())) std::abort();
}

void frames(int n) {
    for (int i = 0; i < n; ++i) bent::waitForNextFrame();
}

}  // namespace

int tandrelFuzzTarget(const uint8_t* data, size_t size) {
    setUp();
    writeStreams(data, size);
    mud::streaming::init();
    if (!mud::streaming::isOpen()) std::abort();  // the file around the input is sound
    // The input between two sound tracks, so a taken one plays on into
    // the next.
    mud::streaming::queue(kTrackNames[0]);
    const bool taken = mud::streaming::queue("input");
    mud::streaming::queue(kTrackNames[1]);
    mud::streaming::play(0.0f);
    frames(taken ? 40 : 4);
    mud::streaming::uninit();
    frames(2);
    return 0;
}

void tandrelFuzzSeeds(std::vector<FuzzInput>& out) {
    setUp();
    // The sound tracks' own records, as the file holds them.
    writeStreams(nullptr, 0);
    mud::ResourceFile* f =
        mud::ResourceFile::open("streams.res", mud::RESFILE_STREAM_AUX, true, nullptr, nullptr);
    if (f->getStatus() != mud::RESFILE_STATUS_LOADED) std::abort();
    for (const char* name : kTrackNames) {
        const twig::IndexResource::Entry* e = f->getIndex()->findResource(name);
        if (e == nullptr) std::abort();
        const uint8_t* record = static_cast<const uint8_t*>(e->getData());
        out.emplace_back(record, record + twig::MusicResource::kSize);
    }
    f->close();
}
