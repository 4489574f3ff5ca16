/*
 * Plays one-off sounds, names the build and tests for files on the disc. The file test turns an
 * asynchronous open into a blocking call by running frames until the callback has answered.
 */
#include "main/shell/ShellUtilities.h"

#include "elem/bent/core/Die.h"
#include "elem/bent/core/Scheduler.h"
#include "elem/bent/gamecube/Disk.h"
#include "elem/bent/gamecube/Hardware.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/sound/Sound.h"

namespace game {

namespace {
constexpr unsigned kSoundFlag3D = 0x20;
}  // namespace

void playSound(const char* name, const bent::Vec3f& position, bool is3D) {
    twig::SoundDataResource* data = mud::findResource<twig::SoundDataResource>(name);
    if (data == nullptr) return;
    mud::Sound::playAndRelease(data, is3D ? kSoundFlag3D : 0, nullptr, position);
}

const char* getBuildString() { return "Tandrel build #428 (41015 Release)"; }

}  // namespace game

namespace tandrel {

namespace {

class OpenAnswer : public bent::disk::Callback {
public:
    void operator()(int result) override { answer = result; }
    // Marks the open as pending; any other negative answer means the file could not be opened.
    int answer = -2;  // none yet
};

class CloseAndForget final : public bent::disk::Callback {
public:
    // Nobody waits for the close, so the object frees itself and must be created with new.
    void operator()(int) override { delete this; }
};

}  // namespace

bool fileExists(const char* path) {
    // Lives on the stack and is written by the disk callback, so the loop must not be left before
    // the answer arrives.
    OpenAnswer open;
    bent::disk::open(path, &open);
    while (open.answer == -2) {
        if (bent::disk::getStatus() == bent::disk::DRIVE_FATAL)
            bent::die("fatal error while testing for file.");
        bent::Scheduler* system = bent::getSystemScheduler();
        system->secondsPerTick = 1.0f / 60.0f;
        system->ticksPerSecond = 60.0f;
        bent::waitForNextFrame();
    }
    if (open.answer < 0) return false;
    bent::disk::close(open.answer, new CloseAndForget());
    return true;
}

}  // namespace tandrel
