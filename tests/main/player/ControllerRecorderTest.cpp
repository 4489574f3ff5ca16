/*
 * Checks that pad states written by the recorder come back unchanged, through a memory buffer and
 * through a gzip file, and that damaged input is refused. Numbered sample states go through
 * recordFrame into a stream, playFrame reads them into a live pad state, and a bytewise comparison
 * that ignores the port judges the result. A stream must be attached with startRecording or
 * startPlayback before frames can pass. A tape begins with a 4-byte format number, followed by
 * frames of fixed size.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "elem/bent/data/BigEndian.h"
#include "elem/bent/gamecube/Controller.h"
#include "main/player/ControllerRecorder.h"
#include "main/player/GzipStream.h"
#include "main/player/MemStream.h"

namespace {

using game::ControllerRecorder;

// Makes a state that depends on i, so frames played in the wrong order are noticed. The main
// stick's x steps through -0.5, -0.25, 0, 0.25 and 0.5 as i goes from 0 to 4, then repeats. The
// fields not set here come from initControllerState, which matters because whole records are
// compared.
bent::ControllerState sampleState(int i) {
    bent::ControllerState s;
    s.initControllerState();
    s.port = 3;
    s.mainStick = bent::Vec2f(0.25f * static_cast<float>(i % 5) - 0.5f, -0.125f);
    s.cStick = bent::Vec2f(1.0f, -1.0f);
    s.buttons[i % bent::kControllerButtonCount] = 1.0f;
    s.previousButtons[5] = 0.5f;
    s.injectedButtons[2] = 1.0f;
    s.acknowledged[i % 7] = 1;
    s.rumble = 0.2f;
    s.connected = 1;
    return s;
}

bool sameInput(const bent::ControllerState& a, const bent::ControllerState& b) {
    // Field by field: the record has padding-free floats and ints only, but
    // the port is the playing record's own.
    bent::ControllerState x = a, y = b;
    // Both fields are blanked in the copies, so the caller's states keep their values.
    x.port = y.port = 0;
    x.reserved = y.reserved = 0;
    return std::memcmp(&x, &y, sizeof x) == 0;
}

TEST(ControllerRecorderTest, MemStreamCopiesWhatFits) {
    unsigned char buffer[10];
    unsigned char data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    game::MemStream m;
    m.setWriteBuffer(buffer, sizeof buffer);
    // size works both ways: it goes in as the bytes wanted and comes back as the bytes copied, so
    // it has to be set again after a short call.
    unsigned size = 8;
    EXPECT_TRUE(m.write(data, size));
    EXPECT_EQ(size, 8u);
    // Only 2 of the 10 bytes are left. Those 2 are still filled, and the false result tells the
    // caller that the rest did not fit.
    EXPECT_FALSE(m.write(data, size));
    EXPECT_EQ(size, 2u);
    m.setReadBuffer(buffer, sizeof buffer);
    unsigned char back[8];
    size = 8;
    EXPECT_TRUE(m.read(back, size));
    EXPECT_EQ(std::memcmp(back, data, 8), 0);
    size = 8;
    EXPECT_FALSE(m.read(back, size));
    EXPECT_EQ(size, 2u);
    // The last two bytes of the buffer came from the start of the second, cut-off write.
    EXPECT_EQ(back[0], 1);
    EXPECT_EQ(back[1], 2);
}

TEST(ControllerRecorderTest, FramesPlayBackAsTheyWereRecorded) {
    // Exactly the format number and 20 frames, so the 21st recordFrame below has no room.
    std::vector<unsigned char> buffer(4 + 20 * ControllerRecorder::kFrameBytes);
    game::MemStream m;
    m.setWriteBuffer(buffer.data(), static_cast<unsigned>(buffer.size()));
    ControllerRecorder rec;
    bent::ControllerState s = sampleState(0);
    EXPECT_FALSE(rec.recordFrame(s));  // not recording yet
    EXPECT_EQ(m.getWritePosition(), 0u);
    ASSERT_TRUE(rec.startRecording(m));
    EXPECT_TRUE(rec.recording());
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(rec.recordFrame(sampleState(i)));
    EXPECT_FALSE(rec.recordFrame(s));  // the buffer is full
    rec.endRecording();
    EXPECT_FALSE(rec.recording());
    // Big-endian on the way out, whatever the host.
    EXPECT_EQ(bent::loadBE32(buffer.data()), ControllerRecorder::kFormat);
    // The main stick's x opens a frame; for sample 0 it is 0.25 x 0 - 0.5 = -0.5.
    EXPECT_EQ(bent::loadBEF32(buffer.data() + 4), -0.5f);

    m.setReadBuffer(buffer.data(), static_cast<unsigned>(buffer.size()));
    ASSERT_TRUE(rec.startPlayback(m));
    bent::ControllerState live;
    live.initControllerState();
    // The samples carry port 3. Playback must leave the live port at 1, so a tape can be played on
    // another port.
    live.port = 1;
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(rec.playFrame(live));
        EXPECT_TRUE(sameInput(live, sampleState(i))) << i;
        EXPECT_EQ(live.port, 1);
    }
    EXPECT_FALSE(rec.playFrame(live));
    rec.endPlayback();
    EXPECT_FALSE(rec.playing());
}

TEST(ControllerRecorderTest, AShortOrBadFrameLeavesTheRecordAlone) {
    std::vector<unsigned char> frame(4 + ControllerRecorder::kFrameBytes);
    bent::storeBE32(frame.data(), ControllerRecorder::kFormat);
    ControllerRecorder::encodeFrame(sampleState(2), frame.data() + 4);
    // Offsets count from the start of the tape, format number included: 4 + 48 = 52 is byte 48 of
    // the frame, and 4 + 48 + 39 x 4 = 208 is byte 204.
    struct Case {
        const char* what;
        unsigned size;
        int damageAt;  // byte offset of a float to spoil, -1 none
        float with;
    } cases[] = {
        {"cut short", 4 + ControllerRecorder::kFrameBytes - 1, -1, 0.0f},
        {"a stick beyond its range", 4 + ControllerRecorder::kFrameBytes, 4, 3.0f},
        {"a button value that is NaN", 4 + ControllerRecorder::kFrameBytes, 4 + 48, NAN},
        {"an infinite rumble", 4 + ControllerRecorder::kFrameBytes, 4 + 48 + 39 * 4, INFINITY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> bytes = frame;
        if (c.damageAt >= 0) bent::storeBEF32(bytes.data() + c.damageAt, c.with);
        game::MemStream m;
        m.setReadBuffer(bytes.data(), c.size);
        ControllerRecorder rec;
        // The format number is intact in each of these cases, so playback starts and it is the
        // frame that gets refused.
        ASSERT_TRUE(rec.startPlayback(m));
        // Sample 9 differs from the taped sample 2 in stick and buttons, so a frame copied in part
        // before being refused would show.
        bent::ControllerState live = sampleState(9);
        EXPECT_FALSE(rec.playFrame(live));
        EXPECT_TRUE(sameInput(live, sampleState(9)));
    }
    // Another format plays nothing.
    bent::storeBE32(frame.data(), 0x12345678);
    game::MemStream m;
    m.setReadBuffer(frame.data(), static_cast<unsigned>(frame.size()));
    ControllerRecorder rec;
    EXPECT_FALSE(rec.startPlayback(m));
    bent::ControllerState live = sampleState(9);
    EXPECT_FALSE(rec.playFrame(live));
}

TEST(ControllerRecorderTest, GzipFilesHoldARecording) {
    std::string name = ::testing::TempDir() + "recorderXXXXXX";
    // mkstemp writes the final name over the X characters, so it needs a writable buffer ending in
    // a null character.
    std::vector<char> path(name.begin(), name.end());
    path.push_back('\0');
    const int fd = mkstemp(path.data());
    ASSERT_GE(fd, 0);
    // Only the unique name is wanted; the streams open the file by path themselves.
    close(fd);
    {
        // The inner block ends the writer's life before the reader opens the file, so that
        // compressed data still held back is written out. The recorder, declared after the stream,
        // is destroyed before it.
        game::GzipWriteStream out(path.data());
        ASSERT_TRUE(out.isOpen());
        ControllerRecorder rec;
        ASSERT_TRUE(rec.startRecording(out));
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(rec.recordFrame(sampleState(i)));
    }
    {
        game::GzipReadStream in(path.data());
        ControllerRecorder rec;
        ASSERT_TRUE(rec.startPlayback(in));
        bent::ControllerState live;
        live.initControllerState();
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(rec.playFrame(live));
            EXPECT_TRUE(sameInput(live, sampleState(i)));
        }
        EXPECT_FALSE(rec.playFrame(live));  // the end of the file
    }
    unlink(path.data());
    game::GzipReadStream missing("/nonexistent/dir/recording.gz");
    EXPECT_FALSE(missing.isOpen());
    unsigned char b[4];
    unsigned size = 4;
    EXPECT_FALSE(missing.read(b, size));
    // A read from a file that never opened must set size to 0, not leave the 4 that was asked for.
    EXPECT_EQ(size, 0u);
}

}  // namespace
