/*
 * Plays Bink movies one at a time: open wraps an opened movie, and its caller runs update and
 * render each frame until atEnd, then deletes the wrapper. update decodes a due frame and has
 * extract copy it into a colour buffer, which render draws as a quad. Two static pointers track
 * the live movie and its wrapper, so volume changes and stopAny reach them without being handed
 * either. Memory and sound callbacks must be in place before a movie is opened, which open sees to
 * by calling init first.
 */
#include "elem/mud/sound/BinkWrapper.h"

#include <cmath>
#include <cstring>

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/data/FString.h"
#include "elem/bent/data/Path.h"
#include "elem/bent/gamecube/Controller.h"
#include "elem/bent/gamecube/Hardware.h"
#include "elem/bent/math/Color4f.h"
#include "elem/bent/memory/Heap.h"
#include "elem/mud/gamecube/AudioMemory.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/rancid/frame/Rancid.h"
#include "elem/rancid/geometry/ImmediateDrawing.h"
#include "elem/rancid/target/RenderTarget.h"

namespace mud {

float BinkWrapper::s_volume = 0.0f;

namespace {

BinkWrapper* s_binkWrapper = nullptr;
BINK* s_bink = nullptr;
bool s_isPaused = false;
bool s_initialized = false;
bent::PackablePool* s_pool = nullptr;
GameStateVar* s_volumeAdjust = nullptr;

constexpr unsigned kHeader = 64;

// Made on first use and kept for later calls, in a heap chosen explicitly so that it does not land
// in whichever heap is current at that moment.
float volumeAdjust() {
    if (s_volumeAdjust == nullptr) {
        bent::ScopedCurrentHeap system(-2);
        s_volumeAdjust = new GameStateVar("* audio/bink volume adjust");
    }
    return s_volumeAdjust->get();
}

// Runs on open and setVolume, so a new value of the adjust variable reaches an open movie with the
// next of those calls.
void applyVolume() {
    if (s_bink != nullptr) BinkSetVolume(s_bink, 0, BinkWrapper::volumeLevel());
}

// The console's player: the picture is an RGBA8 colour buffer of the
// movie's size.
class GameCubeBinkWrapper : public BinkWrapper {
public:
    GameCubeBinkWrapper(BINK* movie, twig::SurfaceResource* buffer)
        : BinkWrapper(movie), m_colorBuffer(buffer) {}
    // The movie is closed before its picture goes. The base destructor calls stop again, which
    // then finds no movie left to close.
    ~GameCubeBinkWrapper() override {
        stop();
        if (m_colorBuffer != nullptr) rancid::destroyColorBuffer(m_colorBuffer);
    }

    void extract() override {
        if (m_movie == nullptr) return;
        void* texels = nullptr;
        int pitch = 0;
        // The lock may hand back no texels; the copy is then skipped, but the unlock still pairs
        // with the lock.
        rancid::lockColorBuffer(m_colorBuffer, &texels, &pitch);
        if (texels != nullptr)
            BinkCopyToBuffer(m_movie, texels, pitch, m_movie->Height, 0, 0, BINK_SURFACE_GX_RGBA8);
        rancid::unlockColorBuffer(m_colorBuffer);
    }

    void render(const bent::Vec4f& rect) override {
        rancid::drawing::setupShader(bent::Color4f::WHITE, m_colorBuffer, 0.0f, 0xC0003);
        rancid::drawing::drawQuad(rect.x, rect.y, rect.z, rect.w, 0.0f, 1.0f, 1.0f, 0.0f);
        rancid::drawing::flush();
    }

    twig::SurfaceResource* m_colorBuffer;
};

uint32_t aramAlloc(uint32_t size) { return BinkWrapper::aram_malloc(size); }
void aramFree(uint32_t address) { BinkWrapper::aram_free(address); }
void* memAlloc(uint32_t size) { return BinkWrapper::mem_alloc(size); }
void memFree(void* p) { BinkWrapper::mem_free(p); }

}  // namespace

BinkWrapper::BinkWrapper(BINK* movie) : m_movie(movie), m_atEnd(false) {
    // open has set this already; setting it here covers a direct call of create.
    s_bink = movie;
    s_binkWrapper = this;
}

BinkWrapper::~BinkWrapper() {
    // Another movie may have been opened since, and its wrapper must stay the live one when this
    // older one is deleted.
    if (s_binkWrapper == this) s_binkWrapper = nullptr;
    stop();
}

void BinkWrapper::init() {
    if (s_initialized) return;
    // If the sound system cannot be set up the flag stays false, and the next open tries again.
    s_initialized = BinkSetSoundSystem(BinkOpenAX, aramAlloc, aramFree);
    BinkSetMemory(memAlloc, memFree);
}

BinkWrapper* BinkWrapper::open(const char* name) {
    init();
    if (name == nullptr) return nullptr;
    // One movie at a time: the one playing stops, so reset and disc errors
    // always reach the live one.
    if (s_binkWrapper != nullptr) s_binkWrapper->stop();
    bent::FString<260> file;
    // A file name that does not fit is refused rather than opened cut short.
    if (file.printf("%s.bik", name) >= 260) return nullptr;
    bent::FString<260> path = bent::getNativePath(file.c_str());
    BinkSetFrameRate(25, 1);
    BINK* movie = BinkOpen(path.c_str(), BINK_OPEN_FRAME_RATE | BINK_OPEN_NO_SKIP);
    if (movie == nullptr) return nullptr;
    // Set before the wrapper exists, so that applyVolume can reach the new movie.
    s_bink = movie;
    applyVolume();
    return create(movie);
}

// Takes over the movie: on failure it is closed here, along with a buffer that came without an
// image, and the caller must not use it again. The size is checked first, so an oversized movie
// never asks for a buffer.
BinkWrapper* BinkWrapper::create(BINK* movie) {
    if (movie == nullptr) return nullptr;
    const int w = static_cast<int>(movie->Width), h = static_cast<int>(movie->Height);
    twig::SurfaceResource* buffer = nullptr;
    if (w >= 1 && h >= 1 && w <= kMaxSide && h <= kMaxSide)
        buffer = rancid::createColorBuffer(w, h, twig::SURF_RGBA8);
    if (buffer == nullptr || buffer->getImage(0) == nullptr) {
        if (buffer != nullptr) rancid::destroyColorBuffer(buffer);
        if (s_bink == movie) s_bink = nullptr;
        BinkClose(movie);
        return nullptr;
    }
    return new GameCubeBinkWrapper(movie, buffer);
}

void BinkWrapper::update() {
    if (m_movie == nullptr) return;
    // The first frame is not waited for. For later ones BinkWait returns nonzero while the frame
    // is not yet due.
    const bool waiting = m_movie->FrameNum != 1 && BinkWait(m_movie) != 0;
    if (s_isPaused || m_atEnd || waiting) return;
    if (BinkDoFrame(m_movie) == 0) extract();
    // The last frame is not stepped past, so its picture stays up: in a 3-frame movie the third
    // decode finds FrameNum equal to Frames and sets the end. A read error ends the movie the same
    // way.
    if (m_movie->FrameNum == m_movie->Frames || m_movie->ReadError != 0)
        m_atEnd = true;
    else
        BinkNextFrame(m_movie);
}

// May be called repeatedly: clearing m_movie keeps the movie from being closed twice, and the
// methods that use it check for null.
void BinkWrapper::stop() {
    if (m_movie != nullptr) {
        BinkSetVolume(m_movie, 0, 0);
        BinkClose(m_movie);
        if (s_bink == m_movie) s_bink = nullptr;
        m_movie = nullptr;
    }
    m_atEnd = true;
}

void BinkWrapper::stopAny() {
    if (s_binkWrapper != nullptr) s_binkWrapper->stop();
}

void BinkWrapper::pause() {
    s_isPaused = true;
    if (m_movie != nullptr) BinkPause(m_movie, 1);
}

void BinkWrapper::resume() {
    s_isPaused = false;
    if (m_movie != nullptr) BinkPause(m_movie, 0);
}

// Restarts a movie that ran to its end, but not a stopped one: that movie is closed, so the
// wrapper stays at end.
void BinkWrapper::reset() {
    s_isPaused = false;
    if (m_movie == nullptr) return;
    BinkPause(m_movie, 0);
    BinkGoto(m_movie, 1, 0);
    m_atEnd = false;
}

bent::Vec2f BinkWrapper::getSize() const {
    if (m_movie == nullptr) return bent::Vec2f(0.0f, 0.0f);
    return bent::Vec2f(static_cast<float>(m_movie->Width), static_cast<float>(m_movie->Height));
}

int BinkWrapper::getFrameNumber() const {
    return m_movie != nullptr ? static_cast<int>(m_movie->FrameNum) : 0;
}

int BinkWrapper::getFrameCount() const {
    return m_movie != nullptr ? static_cast<int>(m_movie->Frames) : 0;
}

void BinkWrapper::setVolume(float dB) {
    s_volume = dB > 0.0f ? 0.0f : dB;
    applyVolume();
}

float BinkWrapper::getVolume() { return s_volume; }

int32_t BinkWrapper::volumeLevel() {
    // At -20 dB with an adjust of 0 this gives 0.1 * 32768 = 3276.8, handed on as 3276. The
    // inverted test below also catches a gain that is not a number before it is cast to an
    // integer.
    const float gain = std::pow(10.0f, (s_volume + volumeAdjust()) / 20.0f) * 32768.0f;
    if (!(gain > 0.0f)) return 0;
    return static_cast<int32_t>(gain < 32768.0f ? gain : 32768.0f);
}

void BinkWrapper::setPool(bent::PackablePool* pool) {
    s_pool = pool;
    BinkSetMemory(memAlloc, memFree);
}

// Movie memory never moves while the movie is open: it comes from the game
// heap (the pool only tells where the movie level wants it, and its blocks
// move when it is packed).
void* BinkWrapper::mem_alloc(unsigned int size) {
    // Without a game heap the current heap serves instead.
    const int heap = bent::getHeap(0) != nullptr ? 0 : bent::getCurrentHeap();
    bent::ScopedCurrentHeap game(heap);
    // The block is aligned to 64 bytes and its first 64 are held back, so the returned pointer is
    // aligned alike. mem_free steps back by the same amount to find the block.
    uint8_t* p = static_cast<uint8_t*>(
        bent::bent_aligned_malloc(kHeader, size + kHeader, -1, __FILE__, __LINE__));
    if (p == nullptr) return nullptr;
    std::memset(p, 0, 2 * sizeof(void*));
    return p + kHeader;
}

void BinkWrapper::mem_free(void* p) {
    if (p != nullptr) bent::bent_aligned_free(static_cast<uint8_t*>(p) - kHeader);
}

uint32_t BinkWrapper::aram_malloc(unsigned int size) {
    gamecube::AudioMemoryBlock* b = gamecube::audioMemAlloc(size, false);
    // 0 reports failure, and aram_free ignores that value in turn.
    return b != nullptr ? b->address : 0;
}

void BinkWrapper::aram_free(uint32_t address) {
    if (address != 0) gamecube::audioMemFree(address);
}

BinkWrapper* BinkWrapper::live() { return s_binkWrapper; }

// Runs its own frame loop, so the caller gets control back only when the movie has ended or a
// button has cut it short.
void BinkWrapper::play(const char* name, unsigned int buttons, bool fullScreen) {
    BinkWrapper* w = open(name);
    if (w == nullptr) return;
    bent::ControllerState* pad = bent::getPhysicalController(0);
    while (!w->atEnd()) {
        bent::waitForNextFrame();
        w->update();
        int x, y, sw, sh;
        rancid::getViewport(x, y, sw, sh);
        const bent::Vec2f size = w->getSize();
        const float mw = fullScreen ? static_cast<float>(sw) : size.x;
        const float mh = fullScreen ? static_cast<float>(sh) : size.y;
        rancid::beginScene();
        rancid::firstClearViewport(bent::Color4f(0.0f, 0.0f, 0.0f, 1.0f), rancid::CLEAR_ALL);
        // Centres the picture: a movie 512 wide in a viewport 640 wide starts at (640 - 512) * 0.5
        // = 64. Full screen makes both offsets 0.
        w->render(bent::Vec4f((sw - mw) * 0.5f, (sh - mh) * 0.5f, mw, mh));
        rancid::endScene(true);
        bool pressed = false;
        // A button counts only if it was up the frame before, so one that is merely held does not
        // end the movie. The bound of 32 keeps the shift within the mask.
        for (int i = 0; pad != nullptr && i < bent::kControllerButtonCount && i < 32; ++i)
            if ((buttons & (1u << i)) != 0 && pad->buttons[i] > 0.0f &&
                !(pad->previousButtons[i] > 0.0f))
                pressed = true;
        if (pressed) break;
    }
    delete w;
}

}  // namespace mud
