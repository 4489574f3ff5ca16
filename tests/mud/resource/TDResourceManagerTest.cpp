/*
 * Drives the resource file caches through loads, preloads, unloads, suspends and pool loans, using
 * small files written to a disc folder. A typical test writes its files, loads them into a
 * numbered cache, then looks up the file record by file name and the data by resource name and
 * tag. The word stored in a resource tells which file answered. Where timing matters, the tests
 * count disc reads and step frames, so that a load is known to be in flight before the next call.
 */
#include "elem/mud/resource/TDResourceManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "elem/bent/data/BigEndian.h"
#include "elem/bent/gamecube/Hardware.h"
#include "elem/bent/memory/PackablePool.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/resdata/BodyResource.h"
#include "elem/resdata/IndexResource.h"
#include "platform/dvd/DVD.h"
#include "reswrite/BodyWriter.h"
#include "reswrite/ResourceWriter.h"
#include "support/DieTrap.h"
#include "support/DiscFolder.h"

using reswrite::Blob;
using reswrite::ResourceFileWriter;
using reswrite::tag;

namespace {

// The untyped search of the caches.
void* find(const char* name, uint32_t t) {
    return mud::findResource(name, t, static_cast<mud::ResourcePool*>(nullptr));
}

// The word is stored big-endian, so it is decoded and not read in place. A missing resource gives
// 0, and the tests store nonzero words, so a failed lookup cannot pass for a match.
uint32_t firstWord(void* data) { return data != nullptr ? bent::loadBE32(data) : 0; }

// Compares addresses as integers because ordering pointers into unrelated blocks is not defined by
// the language. The range is half open: base itself counts as inside, base + size does not.
bool inPool(int cache, void* p) {
    void* base = nullptr;
    unsigned size = 0;
    tandrel::getResourceManager()->caches[cache].pool->getBackingStore(base, size);
    auto a = reinterpret_cast<uintptr_t>(p), b = reinterpret_cast<uintptr_t>(base);
    return a >= b && a < b + size;
}

// Each test runs on a manager of its own, so no cached file carries over to the next. The disc
// folder is a member, so it exists before SetUp and goes after TearDown, outliving the manager
// that reads from it.
class ResourceCacheTest : public ::testing::Test {
protected:
    void SetUp() override { tandrel::initResourceManager(); }
    void TearDown() override { tandrel::shutdownResourceManager(); }

    // A file holding one resource of the tag whose first word is value.
    void writeOne(const std::string& file, const std::string& name, uint32_t t, uint32_t value) {
        ResourceFileWriter w;
        Blob b;
        b.put32(value);
        w.addResource(name, t, b);
        disc.write(file, w.build());
    }

    DiscFolder disc;
};

// A type whose data no load check reads, so one word stands for a resource.
constexpr uint32_t kData = tag("tabl");

// Ends the process with a message when a wait that must return does not.
class Watchdog {
public:
    explicit Watchdog(const char* what) : what_(what), thread_([this] { watch(); }) {}
    // Setting done_ under the lock closes the gap between the watcher's check and its sleep: it
    // either sees the flag or is already waiting when the notify comes. The join keeps the members
    // alive until the thread has left them.
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> lock(m_);
            done_ = true;
        }
        cv_.notify_one();
        thread_.join();
    }

private:
    void watch() {
        std::unique_lock<std::mutex> lock(m_);
        // This form of wait_for rechecks done_ on every wakeup, so a spurious one does not end the
        // wait. It gives false just when 60 seconds have passed with done_ still unset.
        if (!cv_.wait_for(lock, std::chrono::seconds(60), [this] { return done_; })) {
            std::fprintf(stderr, "%s never returned\n", what_);
            // The stuck call holds the main thread, which cannot be unwound from here, so the
            // process ends at once without running destructors or exit handlers.
            std::_Exit(1);
        }
    }
    const char* what_;
    std::mutex m_;
    std::condition_variable cv_;
    bool done_ = false;
    // Must stay the last member. Members are built in declaration order and the thread starts
    // running at once, so the mutex, the condition variable and done_ have to exist before it.
    std::thread thread_;
};

}  // namespace

TEST_F(ResourceCacheTest, FilesAreHeldOnceAndReclaimedLazily) {
    writeOne("level.res", "hero", kData, 1);
    writeOne("other.res", "x", tag("raw "), 2);
    writeOne("start.res", "s", tag("raw "), 3);
    // A name without a record reports FAILED too, so this status alone does not tell a file that
    // was never asked for from one that could not be read.
    EXPECT_EQ(tandrel::getResFileStatus("level.res"), mud::RESFILE_STATUS_FAILED);  // never loaded

    tandrel::loadResFile("level.res", 1, 0);
    EXPECT_TRUE(tandrel::isResFileActive("level.res"));
    void* hero = find("hero", kData);
    EXPECT_TRUE(inPool(1, hero));
    tandrel::unloadResFile("level.res");
    EXPECT_FALSE(tandrel::isResFileActive("level.res"));
    // Unused: kept in memory but no longer searched.
    EXPECT_EQ(find("hero", kData), nullptr);
    EXPECT_NE(tandrel::findResourceFile("level.res"), nullptr);

    // The same name in capitals, asked of cache 2, takes the cache-1 file back
    // without reading the disc.
    host::dvdClearReadLog();
    tandrel::loadResFile("LEVEL.RES", 2, 0);
    EXPECT_EQ(host::dvdReadCount(), 0);
    EXPECT_TRUE(tandrel::isResFileActive("level.res"));
    EXPECT_TRUE(tandrel::getResourceManager()->caches[2].files.empty());

    // A preload of a held name does nothing, even when it is unused.
    tandrel::unloadResFile("level.res");
    tandrel::preloadResFile("level.res", 1, 0);
    EXPECT_FALSE(tandrel::isResFileActive("level.res"));
    // The next load into cache 1 reclaims the unused file.
    tandrel::loadResFile("other.res", 1, 0);
    EXPECT_EQ(tandrel::findResourceFile("level.res"), nullptr);

    // Cache 0 frees at once.
    tandrel::loadResFile("start.res", 0, 0);
    EXPECT_TRUE(tandrel::isResFileActive("start.res"));
    tandrel::unloadResFile("start.res");
    EXPECT_EQ(tandrel::findResourceFile("start.res"), nullptr);
    // The loads above block until their file is in, so no read may be outstanding here.
    EXPECT_FALSE(tandrel::isDiskBusy());
}

TEST_F(ResourceCacheTest, LookupOrderAndRestrictions) {
    writeOne("level.res", "hero", kData, 1);
    writeOne("player.res", "hero", kData, 2);
    writeOne("script.res", "font", tag("raw "), 3);
    // player.res goes in first, so level.res winning the lookup below cannot come from having been
    // loaded earlier.
    tandrel::loadResFile("player.res", 2, 0);
    tandrel::loadResFile("level.res", 1, 0);
    tandrel::loadResFile("script.res", 3, 0);
    // The level cache is searched before the player cache.
    EXPECT_EQ(firstWord(find("hero", kData)), 1u);
    // Name and tag must both match: a hero exists, but not under this tag.
    EXPECT_EQ(find("hero", tag("surf")), nullptr);
    EXPECT_EQ(find("", kData), nullptr);
    EXPECT_EQ(find(nullptr, kData), nullptr);

    mud::ResourceFile* player = tandrel::findResourceFile("player.res");
    // The file pointer works both ways. Non-null on entry, it limits the search to that file; null
    // on entry, it leaves the search open and receives the file that held the resource. A copy is
    // passed so that player keeps its value.
    mud::ResourceFile* restricted = player;
    EXPECT_EQ(firstWord(tandrel::findResource(&restricted, "hero", kData)), 2u);
    mud::ResourceFile* script = tandrel::findResourceFile("script.res");
    restricted = script;
    // A restricted search does not fall back to the other files, although two of them hold a hero.
    EXPECT_EQ(tandrel::findResource(&restricted, "hero", kData), nullptr);
    mud::ResourceFile* found = nullptr;
    EXPECT_NE(tandrel::findResource(&found, "font", tag("raw ")), nullptr);
    EXPECT_EQ(found, script);
    EXPECT_EQ(tandrel::getResourceFileIndex("script.res"), script->getIndex());
}

TEST_F(ResourceCacheTest, SuspendLendsThePoolAndResumeReloadsInOrder) {
    writeOne("a.res", "a", tag("raw "), 10);
    writeOne("b.res", "b", tag("raw "), 11);
    writeOne("c.res", "c", tag("raw "), 12);
    writeOne("menu.res", "m", tag("raw "), 13);
    for (const char* f : {"a.res", "b.res", "c.res"}) tandrel::loadResFile(f, 2, 0);
    // From here until the resume the cache's own files cannot be found, and its pool memory serves
    // whatever is loaded into the cache meanwhile.
    EXPECT_TRUE(tandrel::suspendCache(2));
    EXPECT_EQ(find("a", tag("raw ")), nullptr);
    tandrel::loadResFile("menu.res", 2, mud::RESFILE_NO_RANGE);
    void* m = find("m", tag("raw "));
    EXPECT_EQ(firstWord(m), 13u);
    EXPECT_TRUE(inPool(2, m));  // from the temporary heap over the pool's memory

    EXPECT_TRUE(tandrel::resumeCache(2));
    // Nobody unloaded menu.res: the resume itself drops what was loaded during the suspend, since
    // the memory goes back to the pool.
    EXPECT_EQ(tandrel::findResourceFile("menu.res"), nullptr);
    const auto& files = tandrel::getResourceManager()->caches[2].files;
    // Stops the test here on a wrong count, as the indexing below would run past the end.
    ASSERT_EQ(files.size(), 3u);
    // With three records, a.res first and c.res last leave only the middle place for b.res, so
    // these two checks settle the whole order.
    EXPECT_STREQ(files[0]->name, "a.res");
    EXPECT_STREQ(files[2]->name, "c.res");
    for (const char* r : {"a", "b", "c"}) EXPECT_NE(find(r, tag("raw ")), nullptr) << r;
    EXPECT_EQ(firstWord(find("c", tag("raw "))), 12u);
}

// A menu over a menu: each resume undoes only its own suspend.
TEST_F(ResourceCacheTest, NestedSuspendsKeepTheOuterFileUntilTheLastResume) {
    // Suspends and resumes pair up like a stack. The first resume ends the inner suspend and
    // brings back the state with outer.res loaded; the second ends the outer one and reloads
    // a.res.
    writeOne("a.res", "a", tag("raw "), 40);
    writeOne("outer.res", "o", tag("raw "), 41);
    writeOne("inner.res", "i", tag("raw "), 42);
    tandrel::loadResFile("a.res", 2, 0);
    EXPECT_TRUE(tandrel::suspendCache(2));
    tandrel::loadResFile("outer.res", 2, mud::RESFILE_NO_RANGE);
    EXPECT_TRUE(tandrel::suspendCache(2));
    tandrel::loadResFile("inner.res", 2, mud::RESFILE_NO_RANGE);
    EXPECT_TRUE(inPool(2, find("i", tag("raw "))));  // the same lent memory
    tandrel::unloadResFile("inner.res");
    EXPECT_TRUE(tandrel::resumeCache(2));
    EXPECT_EQ(tandrel::findResourceFile("inner.res"), nullptr);
    // Both menu files live in the one lent block, so a wrong word here would mean that loading or
    // dropping inner.res had written over outer.res.
    EXPECT_EQ(firstWord(find("o", tag("raw "))), 41u);  // still loaded, unchanged
    EXPECT_EQ(find("a", tag("raw ")), nullptr);         // still suspended
    tandrel::unloadResFile("outer.res");
    EXPECT_TRUE(tandrel::resumeCache(2));
    EXPECT_EQ(tandrel::findResourceFile("outer.res"), nullptr);
    EXPECT_EQ(firstWord(find("a", tag("raw "))), 40u);
    EXPECT_EQ(tandrel::getResourceManager()->caches[2].suspendDepth, 0);
    // A resume with nothing suspended leaves the cache alone.
    EXPECT_FALSE(tandrel::resumeCache(2));
    EXPECT_TRUE(tandrel::isResFileActive("a.res"));
}

TEST_F(ResourceCacheTest, AFileThatFailsToReloadLeavesNoRecord) {
    writeOne("a.res", "a", tag("raw "), 1);
    writeOne("b.res", "b", tag("raw "), 2);
    tandrel::loadResFile("a.res", 2, 0);
    tandrel::loadResFile("b.res", 2, 0);
    tandrel::suspendCache(2);
    // The file disappears while the cache is suspended, so the reload inside resumeCache finds
    // nothing to read.
    disc.remove("a.res");
    tandrel::resumeCache(2);
    EXPECT_EQ(tandrel::findResourceFile("a.res"), nullptr);
    EXPECT_EQ(tandrel::getResFileStatus("a.res"), mud::RESFILE_STATUS_FAILED);
    // b.res comes after a.res in the reload order, so this shows that one failed file does not
    // stop those behind it.
    EXPECT_TRUE(tandrel::isResFileActive("b.res"));
    EXPECT_EQ(find("a", tag("raw ")), nullptr);
}

TEST_F(ResourceCacheTest, LentCacheRefusesLoadsUntilReturned) {
    writeOne("movie.res", "x", tag("raw "), 1);
    tandrel::loadResFile("movie.res", 1, 0);
    // The pool lent here is that of cache 1. Borrowing it throws out movie.res, which was still in
    // use and had not been unloaded.
    bent::PackablePool* pool = tandrel::borrowFreePool();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(tandrel::findResourceFile("movie.res"), nullptr);
    writeOne("level.res", "y", tag("raw "), 2);
    // The refused load is a fatal error, not a return value, so its message has to be trapped for
    // the test to go on.
    auto msg = catchDie([] { tandrel::loadResFile("level.res", 1, 0); });
    ASSERT_TRUE(msg.has_value());
    EXPECT_NE(msg->find("lent"), std::string::npos);
    tandrel::returnFreePool(pool);
    // The same load that was refused now works, so the refusal left nothing behind that blocks the
    // name or the cache.
    tandrel::loadResFile("level.res", 1, 0);
    EXPECT_TRUE(tandrel::isResFileActive("level.res"));
}

TEST_F(ResourceCacheTest, MetaInfoNamesTheFileToLoad) {
    ResourceFileWriter list;
    // The list is itself a resource. It maps a file path to the names and tags inside it, here
    // chars/ogre.res to the body ogre, which lets a resource be asked for without knowing its
    // file.
    list.addResource("bodies", tag("minf"),
                     reswrite::makeMetaInfo({{"chars/ogre.res", {{"ogre", tag("body")}}}}));
    disc.write("list.res", list.build());
    // A body is checked as it loads: an empty skeleton of its own.
    ResourceFileWriter ogreFile;
    ogreFile.addResource("ogre", tag("body"), reswrite::makeBody(reswrite::BodyDesc(), 0));
    disc.write("chars/ogre.res", ogreFile.build());
    tandrel::loadResFile("list.res", 0, 0);
    // ghost is neither loaded nor in the list, so there is no file to try and the result is null.
    EXPECT_EQ(tandrel::findOrLoadResource<twig::BodyResource>("ghost", "bodies"), nullptr);
    twig::BodyResource* ogre = tandrel::findOrLoadResource<twig::BodyResource>("ogre", "bodies");
    ASSERT_NE(ogre, nullptr);
    EXPECT_EQ(ogre->getBoneCount(), 0);
    EXPECT_TRUE(tandrel::isResFileActive("chars/ogre.res"));
    // The list named here does not exist, yet the call succeeds: ogre is already loaded, and a
    // loaded resource is found without help from the list.
    EXPECT_EQ(tandrel::findOrLoadResource<twig::BodyResource>("ogre", "nolist"), ogre);
}

TEST_F(ResourceCacheTest, LoadingAFileStillBeingPreloadedWaitsForIt) {
    writeOne("taunt.res", "taunt", tag("raw "), 21);
    tandrel::preloadResFile("taunt.res", 0, 0);
    mud::ResourceFile* preloaded = tandrel::findResourceFile("taunt.res");
    ASSERT_NE(preloaded, nullptr);
    // The test means something only if the preload is unfinished at this point; otherwise the load
    // below would have nothing to wait for.
    ASSERT_EQ(preloaded->getStatus(), mud::RESFILE_STATUS_LOADING);
    // A preload brings a file in without putting it to use, so it stays inactive until a load asks
    // for it.
    EXPECT_FALSE(tandrel::isResFileActive("taunt.res"));
    {
        // The scope holds just the one call that could hang. If the wait never ends, the process
        // stops with a message instead of blocking the whole run.
        Watchdog guard("loadResFile of a preloaded file");
        tandrel::loadResFile("taunt.res", 0, 0);
    }
    EXPECT_EQ(tandrel::findResourceFile("taunt.res"), preloaded);  // taken up, not loaded again
    EXPECT_EQ(preloaded->getStatus(), mud::RESFILE_STATUS_LOADED);
    EXPECT_TRUE(tandrel::isResFileActive("taunt.res"));
    EXPECT_EQ(firstWord(find("taunt", tag("raw "))), 21u);
}

TEST_F(ResourceCacheTest, SuspendingACacheWhileItsFileLoadsKeepsEveryRecordWithItsFile) {
    writeOne("a.res", "a", tag("raw "), 31);
    writeOne("b.res", "b", tag("raw "), 32);
    writeOne("menu.res", "m", tag("raw "), 33);
    tandrel::loadResFile("a.res", 2, 0);
    // b.res is left loading on purpose, so that the suspend below meets a cache with one finished
    // file and one still in progress.
    tandrel::preloadResFile("b.res", 2, 0);
    ASSERT_EQ(tandrel::getResFileStatus("b.res"), mud::RESFILE_STATUS_LOADING);
    tandrel::suspendCache(2);
    tandrel::loadResFile("menu.res", 2, mud::RESFILE_NO_RANGE);
    EXPECT_EQ(firstWord(find("m", tag("raw "))), 33u);
    // A preload into the lent memory, still in flight at the resume.
    writeOne("late.res", "l", tag("raw "), 34);
    // Clears the reads made so far, so that the count of 2 awaited below belongs to late.res
    // alone.
    host::dvdClearReadLog();
    tandrel::preloadResFile("late.res", 2, mud::RESFILE_NO_RANGE);
    // Its header is read and its data read, into the temporary heap, in
    // flight.
    for (int i = 0; i < 20 && host::dvdReadCount() < 2; ++i) bent::waitForNextFrame();
    ASSERT_EQ(host::dvdReadCount(), 2);
    ASSERT_EQ(tandrel::getResFileStatus("late.res"), mud::RESFILE_STATUS_LOADING);
    // The cover opens with that read in flight and closes some frames on.
    static int errorFrames;
    // The counter is static so that the lambda can use it without a capture. It is reset here
    // because a static keeps its value when the test is repeated in one process.
    errorFrames = 0;
    mud::registerSynchronousErrorCallback([] {
        // The callback is both the clock and the cure: its third call ends the drive error, which
        // lets the resume go on. A final count of exactly 3 shows that the calls stop once the
        // error has cleared.
        if (++errorFrames == 3) host::dvdSetDriveStatus(DVD_STATE_END);
    });
    // The error is set before the resume, so the resume has to sit through it with late.res
    // unfinished, and may not hand the memory back early.
    host::dvdSetDriveStatus(DVD_STATE_COVER_OPEN);
    tandrel::resumeCache(2);
    // Removed before the remaining loads, so that later waits cannot reach this test's counter.
    mud::registerSynchronousErrorCallback(nullptr);
    EXPECT_EQ(errorFrames, 3);
    EXPECT_EQ(tandrel::findResourceFile("menu.res"), nullptr);
    EXPECT_EQ(tandrel::findResourceFile("late.res"), nullptr);
    const auto& files = tandrel::getResourceManager()->caches[2].files;
    ASSERT_EQ(files.size(), 2u);
    EXPECT_STREQ(files[0]->name, "a.res");
    EXPECT_STREQ(files[1]->name, "b.res");
    // Checks each record against its own file. b.res counts as loaded too, although it was only
    // preloaded and is not yet active.
    for (tandrel::TDResourceFile* r : files)
        EXPECT_EQ(r->file->getStatus(), mud::RESFILE_STATUS_LOADED) << r->name;
    EXPECT_EQ(firstWord(find("a", tag("raw "))), 31u);
    // The preload is still pending and is taken up by its load.
    EXPECT_FALSE(tandrel::isResFileActive("b.res"));
    tandrel::loadResFile("b.res", 2, 0);
    EXPECT_TRUE(tandrel::isResFileActive("b.res"));
    EXPECT_EQ(firstWord(find("b", tag("raw "))), 32u);
    EXPECT_FALSE(tandrel::isDiskBusy());
}
