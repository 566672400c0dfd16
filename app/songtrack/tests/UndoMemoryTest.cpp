#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdio>
#include <vector>

#include "app/common/ScoreIds.h"
#include "app/common/TickTime.h"
#include "app/songedits/UndoSizes.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

namespace cantelo {

using namespace SongTrackTesting;

// A long editing session on a long song: ten minutes of an edit every 100 ms (note
// edits and curve strokes, in turn) on a twelve-minute song with its curves drawn.
// The undo history keeps the newest steps within its limit, so the memory the
// session holds beyond the song stays within that limit however long it runs.
namespace {

constexpr double kSongSeconds = 12 * 60;
constexpr int kSessionEdits = 10 * 60 * 10;
constexpr int kNoteTicks = TickTime::kTicksPerQuarterNote;
constexpr int kFramesPerSecond = static_cast<int>(TickTime::kTicksPerSecondAtOneBpm * TickTime::kDefaultBpm / 10);
constexpr int kStrokeFrames = kFramesPerSecond;
const char* const kUndoKana[] = {kSa, kKu, kRa};

size_t HeapBytesInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

double Megabytes(double bytes) {
    return bytes / (1024.0 * 1024.0);
}

struct LongSong {
    LongSong() {
        const int notes = static_cast<int>(kSongSeconds * TickTime::kDefaultBpm / 60.0);
        NoteTrack& track = wrapper().GetScore().noteTrack;
        for (int n = 0; n < notes; ++n)
            EXPECT_TRUE(track.Add(JapaneseNote(n * kNoteTicks, kNoteTicks, kUndoKana[n % 3]), nullptr));
        EXPECT_TRUE(wrapper().SetVoice(MakeVoice("Session")));
        EXPECT_TRUE(wrapper().SyncScoreToEngine());
        // The curves a finished song has: pitch and volume drawn over its whole length.
        const int frames = static_cast<int>(kSongSeconds) * kFramesPerSecond;
        std::vector<double> drawn(static_cast<size_t>(frames));
        for (int kind : {kPitch, kVolume}) {
            for (int f = 0; f < frames; ++f) drawn[static_cast<size_t>(f)] = 0.25 + 0.001 * (f % 200) + kind;
            EXPECT_TRUE(wrapper().ChangeFrameParameters(kind, drawn, 0));
        }
        wrapper().GetUndoManager().clearUndoHistory();
        noteCount = notes;
        frameCount = frames;
    }
    NWSingerWrapper& wrapper() { return track.wrapper; }

    // The edit the session makes at step i.
    bool Edit(int i) {
        if (i % 2 == 0) {
            const int index = (i * 37) % noteCount;
            juce::ValueTree note = wrapper().GetScore().noteTrack.GetEvent(index).createCopy();
            note.setProperty(ScoreIds::PitchOctave, 3 + i % 2, nullptr);
            return wrapper().ChangeNotes({index}, {note});
        }
        std::vector<double> stroke(static_cast<size_t>(kStrokeFrames));
        for (int f = 0; f < kStrokeFrames; ++f) stroke[static_cast<size_t>(f)] = 0.01 * ((f + i) % 50);
        return wrapper().ChangeFrameParameters(kPitch, stroke, (i * 101) % (frameCount - kStrokeFrames));
    }

    TestTrack track;
    int noteCount = 0;
    int frameCount = 0;
};

}  // namespace

TEST(UndoMemory, ATenMinuteSessionOnATwelveMinuteSongStaysWithinTheUndoLimit) {
    LongSong song;
    juce::UndoManager& undo = song.wrapper().GetUndoManager();
    const size_t before = HeapBytesInUse();
    size_t peak = 0;
    for (int i = 0; i < kSessionEdits; ++i) {
        undo.beginNewTransaction();
        ASSERT_TRUE(song.Edit(i)) << "edit " << i;
        if (i % 100 == 0) peak = std::max(peak, HeapBytesInUse());
    }
    const size_t after = HeapBytesInUse();
    peak = std::max(peak, after);
    const int units = undo.getNumberOfUnitsTakenUpByStoredCommands();
    undo.clearUndoHistory();
    const size_t cleared = HeapBytesInUse();
    const double limitBytes = static_cast<double>(NWSingerWrapper::kOwnUndoUnits) * kUndoBytesPerUnit;
    const double held = static_cast<double>(after) - static_cast<double>(cleared);
    std::printf("song %.1f MB; after %d edits: undo holds %.1f MB in %d units (limit %.1f MB), peak above the "
                "song %.1f MB\n",
                Megabytes(static_cast<double>(before)), kSessionEdits, Megabytes(held), units,
                Megabytes(limitBytes), Megabytes(static_cast<double>(peak) - static_cast<double>(before)));
    EXPECT_LE(units, NWSingerWrapper::kOwnUndoUnits);
    // The undo manager's own lists of the records come on top of what the records hold.
    EXPECT_LE(held, limitBytes * 1.02);
    EXPECT_LE(static_cast<double>(peak) - static_cast<double>(before), limitBytes * 1.1);
}

}  // namespace cantelo
