#include "platform/dvd/DVD.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sched.h>
#include <semaphore.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/Host.h"
#include "platform/os/HostInternal.h"
#include "platform/os/InputScript.h"
#include "platform/os/OS.h"

namespace {

struct Entry {
    std::string hostPath;
    int fd = -1;
};

// One read handed to the I/O thread. The game thread fills the plain
// fields before it publishes the record; the thread then writes only the
// destination bytes and the atomics.
struct IoRecord {
    enum { FREE, QUEUED, DONE };
    std::atomic<int> state{FREE};
    std::atomic<int32_t> result{0};
    int fd = -1;
    void* addr = nullptr;
    int32_t want = 0;
    int64_t offset = 0;
};

constexpr int kIoRecords = 64;
// Reads kept in the log: a game streams for hours, so only the latest.
constexpr size_t kReadLogSize = 1024;

struct Pending {
    uint64_t serial;
    DVDFileInfo* fileInfo;
    void* addr;
    int32_t length;
    int32_t offset;
    DVDCallback callback;
    bool fails;
    int32_t failState;
    IoRecord* io;
};

// Reads want bytes at offset; the count read, or -1 on a host error.
int32_t readFully(int fd, void* addr, int32_t want, int64_t offset) {
    int32_t got = 0;
    while (got < want) {
        ssize_t n = pread(fd, static_cast<char*>(addr) + got, static_cast<size_t>(want - got),
                          static_cast<off_t>(offset + got));
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;  // the file shrank under us
        got += static_cast<int32_t>(n);
    }
    return got;
}

class IoThread {
public:
    IoThread() { sem_init(&m_wake, 0, 0); }
    ~IoThread() {
        if (m_thread.joinable()) {
            m_quit.store(true);
            sem_post(&m_wake);
            m_thread.join();
        }
        sem_destroy(&m_wake);
    }

    // A free record, or null when all are in use.
    IoRecord* take() {
        for (IoRecord& r : m_records)
            if (r.state.load(std::memory_order_acquire) == IoRecord::FREE) return &r;
        return nullptr;
    }

    void queue(IoRecord* r) {
        if (!m_thread.joinable()) m_thread = std::thread([this] { run(); });
        r->state.store(IoRecord::QUEUED, std::memory_order_release);
        sem_post(&m_wake);
    }

    static void release(IoRecord* r) { r->state.store(IoRecord::FREE, std::memory_order_release); }

    static bool done(const IoRecord* r) {
        return r->state.load(std::memory_order_acquire) == IoRecord::DONE;
    }

    static void waitDone(const IoRecord* r) {
        while (!done(r)) sched_yield();
    }

private:
    void run() {
        for (;;) {
            while (sem_wait(&m_wake) != 0 && errno == EINTR) {
            }
            if (m_quit.load()) return;
            for (IoRecord& r : m_records) {
                if (r.state.load(std::memory_order_acquire) != IoRecord::QUEUED) continue;
                r.result.store(readFully(r.fd, r.addr, r.want, r.offset));
                r.state.store(IoRecord::DONE, std::memory_order_release);
            }
        }
    }

    IoRecord m_records[kIoRecords];
    sem_t m_wake;
    std::atomic<bool> m_quit{false};
    std::thread m_thread;
};

struct State {
    // Real path of the disc folder; empty when there is no disc.
    std::string root;
    // The folder as the setting named it, for the message of an empty one;
    // once it has held a file it counts as a disc for good.
    std::string rootGiven;
    bool rootHasFiles = false;
    std::vector<Entry> entries;
    std::vector<Pending> pending;
    uint64_t nextSerial = 0;
    int32_t scripted = 0;
    bool failArmed = false;
    int32_t failState = DVD_STATE_FATAL_ERROR;
    // Ring of the latest reads; logged counts every read since the clear.
    std::vector<host::DvdRead> log;
    uint64_t logged = 0;
    host::InputCursor cursor;
    bool pumpAdded = false;
    bool ioChosen = false;
    bool useIo = false;
};

State& state() {
    static State s;
    return s;
}

IoThread& ioThread() {
    static IoThread t;
    return t;
}

bool holdsReads(int32_t scripted) {
    return scripted != 0 && scripted != DVD_STATE_FATAL_ERROR &&
           scripted != DVD_STATE_MOTOR_STOPPED && scripted != DVD_STATE_PAUSING;
}

void applyDiscEvent(const host::InputEvent& ev, void*) {
    if (ev.kind == host::INPUT_DRIVE)
        host::dvdSetDriveStatus(ev.value);
    else
        host::dvdFailNextRead(ev.value);
}

// The part of a read that lies in the file.
int32_t wantedBytes(const Pending& p) {
    int64_t left = static_cast<int64_t>(p.fileInfo->length) - p.offset;
    if (left < 0) left = 0;
    return left < p.length ? static_cast<int32_t>(left) : p.length;
}

bool insideRoot(const std::string& root, const std::string& path) {
    return path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
           path[root.size()] == '/';
}

// Opens the file the lookup found, and only that: a link swapped in since
// then, for the file or a folder on its way, would lead elsewhere, so the
// file opened must be a regular file that really lies inside the disc
// folder. A descriptor for the caller to close, or -1.
int openChecked(const std::string& hostPath) {
    const std::string& root = state().root;
    // Not blocking: a pipe swapped in must not hang the open.
    int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat st;
    char opened[PATH_MAX];
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = readlink(self.c_str(), opened, sizeof opened - 1);
    if (n > 0) opened[n] = '\0';
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || n <= 0 ||
        !insideRoot(root, std::string(opened, static_cast<size_t>(n)))) {
        OSReport("host: disc file %s is no longer the one found\n", hostPath.c_str());
        close(fd);
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

int32_t readNow(const Pending& p) {
    State& s = state();
    Entry& e = s.entries[p.fileInfo->entrynum];
    if (e.fd < 0) e.fd = openChecked(e.hostPath);
    if (e.fd < 0) return -1;
    return readFully(e.fd, p.addr, wantedBytes(p), p.offset);
}

void discPump(uint32_t retrace, void*) {
    State& s = state();
    host::takeInputEvents(retrace, host::INPUT_DISC_EVENTS, &s.cursor, applyDiscEvent, nullptr);
    // Reads issued by the callbacks below wait for the next retrace.
    const uint64_t limit = s.nextSerial;
    size_t i = 0;
    while (i < s.pending.size() && s.pending[i].serial < limit) {
        Pending& p = s.pending[i];
        if (p.fails) {
            p.fails = false;
            host::dvdSetDriveStatus(p.failState);
        }
        // A drive in trouble stops every read until it recovers.
        if (holdsReads(s.scripted)) break;
        if (p.io != nullptr && !IoThread::done(p.io)) {
            ++i;
            continue;
        }
        int32_t result;
        if (s.scripted == DVD_STATE_FATAL_ERROR) {
            result = DVD_RESULT_FATAL_ERROR;
        } else if (p.io != nullptr) {
            result = p.io->result.load();
        } else {
            result = readNow(p);
        }
        if (p.io != nullptr) IoThread::release(p.io);
        if (result < 0) {
            // The host could not read its own file: the disc is unreadable.
            result = DVD_RESULT_FATAL_ERROR;
            host::dvdSetDriveStatus(DVD_STATE_FATAL_ERROR);
        }
        Pending done = p;
        s.pending.erase(s.pending.begin() + static_cast<long>(i));
        done.fileInfo->busy = false;
        if (done.callback != nullptr) done.callback(result, done.fileInfo);
    }
}

// Forgets the reads of one file, or all reads (whose file records may be
// gone by now) when onlyFor is null.
void dropPending(DVDFileInfo* onlyFor) {
    State& s = state();
    for (size_t i = 0; i < s.pending.size();) {
        Pending& p = s.pending[i];
        if (onlyFor != nullptr && p.fileInfo != onlyFor) {
            ++i;
            continue;
        }
        // The thread may still be writing into the caller's memory.
        if (p.io != nullptr) {
            IoThread::waitDone(p.io);
            IoThread::release(p.io);
        }
        if (onlyFor != nullptr) onlyFor->busy = false;
        s.pending.erase(s.pending.begin() + static_cast<long>(i));
    }
}

// The name in dir that matches name: exactly, else the first without
// regard to case in byte order. Empty when there is none.
std::string matchName(const std::string& dir, const std::string& name) {
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return std::string();
    std::string best;
    bool exact = false;
    while (dirent* de = readdir(d)) {
        const char* n = de->d_name;
        if (std::strcmp(n, ".") == 0 || std::strcmp(n, "..") == 0) continue;
        if (name == n) {
            exact = true;
            break;
        }
        if (strcasecmp(name.c_str(), n) == 0 && (best.empty() || best > n)) best = n;
    }
    closedir(d);
    return exact ? name : best;
}

bool emptyFolder(const char* path) {
    DIR* d = opendir(path);
    if (d == nullptr) return true;
    bool empty = true;
    while (dirent* de = readdir(d)) {
        if (std::strcmp(de->d_name, ".") != 0 && std::strcmp(de->d_name, "..") != 0) {
            empty = false;
            break;
        }
    }
    closedir(d);
    return empty;
}

// Said once a run: without it a user sees only the game's own message.
void reportNoDisc(const char* folder, const char* why) {
    static bool s_said = false;
    if (s_said) return;
    s_said = true;
    std::string shown = folder;
    char cwd[PATH_MAX];
    if (shown[0] != '/' && getcwd(cwd, sizeof cwd) != nullptr)
        shown = std::string(cwd) + "/" + folder;
    std::fprintf(stderr,
                 "host: no game disc: the folder \"%s\" %s; the drive is empty "
                 "(TANDREL_DISC names the disc's folder)\n",
                 shown.c_str(), why);
}

bool discPresent(State& s) {
    if (s.root.empty()) return false;
    if (s.rootHasFiles) return true;
    if (emptyFolder(s.root.c_str())) {
        reportNoDisc(s.rootGiven.c_str(), "is empty");
        return false;
    }
    s.rootHasFiles = true;
    return true;
}

}  // namespace

void DVDInit() {
    State& s = state();
    dropPending(nullptr);
    for (Entry& e : s.entries)
        if (e.fd >= 0) close(e.fd);
    s.entries.clear();
    host::dvdClearReadLog();
    s.scripted = 0;
    s.failArmed = false;
    s.root.clear();
    const char* folder = host::setting("DISC");
    if (folder == nullptr) folder = "disc";
    char resolved[PATH_MAX];
    struct stat st;
    s.rootGiven = folder;
    s.rootHasFiles = false;
    // A missing folder is a drive without a disc; so is an empty one while
    // it stays empty (discPresent).
    if (realpath(folder, resolved) == nullptr || stat(resolved, &st) != 0 || !S_ISDIR(st.st_mode))
        reportNoDisc(folder, "does not exist");
    else
        s.root = resolved;
    if (!s.ioChosen) {
        s.ioChosen = true;
        s.useIo = host::backend().discReadsOnThread;
    }
    if (!s.pumpAdded) {
        s.pumpAdded = true;
        host::addRetracePump(host::PUMP_DISC, discPump, nullptr);
    }
}

int32_t DVDConvertPathToEntrynum(const char* path) {
    State& s = state();
    if (!discPresent(s) || path == nullptr) return -1;
    std::string cur = s.root;
    const char* p = path;
    while (*p != '\0') {
        while (*p == '/' || *p == '\\') ++p;
        const char* start = p;
        while (*p != '\0' && *p != '/' && *p != '\\') ++p;
        std::string comp(start, p);
        if (comp.empty() || comp == ".") continue;
        if (comp == "..") return -1;
        std::string name = matchName(cur, comp);
        if (name.empty()) return -1;
        cur += '/';
        cur += name;
    }
    // Links may point anywhere: only what really lies inside the disc counts.
    char resolved[PATH_MAX];
    if (realpath(cur.c_str(), resolved) == nullptr) return -1;
    std::string real = resolved;
    struct stat st;
    if (!insideRoot(s.root, real) || stat(real.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_size > INT32_MAX)
        return -1;
    for (size_t i = 0; i < s.entries.size(); ++i)
        if (s.entries[i].hostPath == real) return static_cast<int32_t>(i);
    s.entries.push_back(Entry{real, -1});
    return static_cast<int32_t>(s.entries.size() - 1);
}

bool DVDFastOpen(int32_t entrynum, DVDFileInfo* fileInfo) {
    State& s = state();
    if (fileInfo == nullptr || entrynum < 0 || entrynum >= static_cast<int32_t>(s.entries.size()))
        return false;
    Entry& e = s.entries[entrynum];
    // Opened now, so that every read of this file goes to the file checked.
    if (e.fd < 0) e.fd = openChecked(e.hostPath);
    struct stat st;
    if (e.fd < 0 || fstat(e.fd, &st) != 0 || st.st_size > INT32_MAX) return false;
    const std::string& host = e.hostPath;
    OSReport("host: disc open %s\n", host.compare(0, s.root.size(), s.root) == 0
                                         ? host.c_str() + s.root.size() + 1
                                         : host.c_str());
    fileInfo->entrynum = entrynum;
    fileInfo->length = static_cast<uint32_t>(st.st_size);
    fileInfo->callback = nullptr;
    fileInfo->open = true;
    fileInfo->busy = false;
    return true;
}

bool DVDClose(DVDFileInfo* fileInfo) {
    if (fileInfo == nullptr || !fileInfo->open) return false;
    dropPending(fileInfo);
    fileInfo->open = false;
    return true;
}

bool DVDReadAsyncPrio(DVDFileInfo* fileInfo, void* addr, int32_t length, int32_t offset,
                      DVDCallback callback, int32_t prio) {
    (void)prio;
    State& s = state();
    if (fileInfo == nullptr || !fileInfo->open || fileInfo->entrynum < 0 ||
        fileInfo->entrynum >= static_cast<int32_t>(s.entries.size())) {
        OSReport("DVDReadAsyncPrio: the file is not open\n");
        return false;
    }
    if (fileInfo->busy) {
        OSReport("DVDReadAsyncPrio: the file already has a read in flight\n");
        return false;
    }
    if (addr == nullptr || reinterpret_cast<uintptr_t>(addr) % 32 != 0 || length < 0 ||
        length % 32 != 0 || offset < 0 || offset % 4 != 0) {
        OSReport("DVDReadAsyncPrio: misaligned read of %d bytes at %d to %p\n", length, offset,
                 addr);
        return false;
    }
    if (static_cast<uint32_t>(offset) > fileInfo->length) {
        OSReport("DVDReadAsyncPrio: offset %d lies past the end of the file\n", offset);
        return false;
    }
    Pending p{s.nextSerial++, fileInfo, addr, length, offset, callback, false, 0, nullptr};
    if (s.failArmed) {
        s.failArmed = false;
        p.fails = true;
        p.failState = s.failState;
    }
    if (s.useIo) {
        Entry& e = s.entries[fileInfo->entrynum];
        if (e.fd < 0) e.fd = openChecked(e.hostPath);
        IoRecord* r = e.fd >= 0 ? ioThread().take() : nullptr;
        if (r != nullptr) {
            r->fd = e.fd;
            r->addr = addr;
            r->want = wantedBytes(p);
            r->offset = offset;
            p.io = r;
            ioThread().queue(r);
        }
    }
    fileInfo->callback = callback;
    fileInfo->busy = true;
    s.pending.push_back(p);
    const host::DvdRead read{fileInfo->entrynum, offset, length, addr};
    if (s.log.size() < kReadLogSize)
        s.log.push_back(read);
    else
        s.log[s.logged % kReadLogSize] = read;
    ++s.logged;
    return true;
}

int32_t DVDGetDriveStatus() {
    State& s = state();
    if (s.scripted != 0) return s.scripted;
    if (!discPresent(s)) return DVD_STATE_NO_DISK;
    return s.pending.empty() ? DVD_STATE_END : DVD_STATE_BUSY;
}

bool DVDCheckDisk() {
    State& s = state();
    return discPresent(s) && s.scripted != DVD_STATE_NO_DISK && s.scripted != DVD_STATE_COVER_OPEN;
}

namespace host {

int dvdOpenEntry(int32_t entrynum) {
    State& s = state();
    if (entrynum < 0 || entrynum >= static_cast<int32_t>(s.entries.size())) return -1;
    return openChecked(s.entries[entrynum].hostPath);
}

void dvdSetDriveStatus(int32_t st) {
    state().scripted = (st == DVD_STATE_END || st == DVD_STATE_BUSY) ? 0 : st;
}

void dvdFailNextRead(int32_t st) {
    State& s = state();
    s.failArmed = true;
    s.failState = st;
}

int dvdReadCount() {
    uint64_t n = state().logged;
    return n > INT32_MAX ? INT32_MAX : static_cast<int>(n);
}

DvdRead dvdRead(int index) {
    const State& s = state();
    const uint64_t oldest = s.logged - s.log.size();
    if (index < 0 || static_cast<uint64_t>(index) < oldest ||
        static_cast<uint64_t>(index) >= s.logged)
        return DvdRead{-1, 0, 0, nullptr};
    return s.log[static_cast<uint64_t>(index) % kReadLogSize];
}

void dvdClearReadLog() {
    State& s = state();
    s.log.clear();
    s.log.shrink_to_fit();
    s.logged = 0;
}

int dvdReadLogSize() { return static_cast<int>(kReadLogSize); }

int dvdPendingReads() { return static_cast<int>(state().pending.size()); }

void dvdUseIoThread(bool on) {
    State& s = state();
    s.ioChosen = true;
    s.useIo = on;
}

}  // namespace host
