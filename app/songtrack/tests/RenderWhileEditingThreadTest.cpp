/*
 * Lets one thread render or export while another works on the same track, to bring out faults of
 * timing and locking. In the first test an audio thread renders without pause while the test's own
 * thread, the message thread, makes random edits, undoes them, swaps voices and freezes. The
 * wrapper's edit callbacks and the audio loop share an Owner, whose lock and flag keep a block and
 * an edit apart. The second test exports a WAV file twice and polls its progress from the message
 * thread until the export is over.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include <juce_audio_formats/juce_audio_formats.h>

#include "app/common/ScoreIds.h"
#include "app/songtrack/tests/SerialisedEngine.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

namespace cantelo {

using namespace SongTrackTesting;

namespace {

// The owner's side of the edit bracket: an edit waits for the block being rendered
// and keeps the audio thread out until it ends, as suspending a processor does.
struct Owner {
    // The audio thread holds this for a whole block, the edit callbacks just long enough to change
    // the flag.
    juce::CriticalSection callbackLock;
    // Read and written under callbackLock, so a plain bool is enough.
    bool suspended = false;
};

juce::ValueTree Note(int clock, int duration, const char* lyric) {
    return JapaneseNote(clock, duration, lyric);
}

// The run is counted in edits, not in time, so that a loaded machine makes it longer
// rather than thinner; the edits go on, up to a bound, until the audio thread has
// rendered enough blocks between them.
constexpr int kEdits = 400;
// 40 * 400 = 16000 edits at most: if the audio thread never gets to render, the test ends with a
// failed block count instead of running forever.
constexpr int kMostEdits = 40 * kEdits;
constexpr int kBlocks = 100;

}  // namespace

TEST(RenderWhileEditing, TheAudioThreadRendersWhileTheMessageThreadEditsAndUndoes) {
    juce::MessageManager::getInstance();  // this thread is the message thread
    auto engineOwner = std::make_unique<SerialisedEngine>();
    // The wrapper takes over the engine below; this pointer stays for setup and is valid as long
    // as the wrapper lives.
    SerialisedEngine* serialised = engineOwner.get();
    NWSingerWrapper wrapper(true, nullptr, nullptr, nullptr, nullptr, std::move(engineOwner));
    // The score belongs to the wrapper, so the engine can be pointed at it only after the wrapper
    // is built.
    serialised->engine->score = &wrapper.GetScore();
    UseStandInVoices();  // while the track holds the pool
    // Eight notes at clocks 480, 960 and so on to 3840, each ending where the next begins.
    for (int k = 0; k < 8; ++k)
        ASSERT_TRUE(wrapper.GetScore().noteTrack.Add(Note(480 * (k + 1), 480, k % 2 == 0 ? kSa : kKu), nullptr));
    const juce::ValueTree voices[] = {MakeVoice("StressA"), MakeVoice("StressB")};
    ASSERT_TRUE(wrapper.LoadVoice(voices[0]));
    ASSERT_TRUE(wrapper.SetSampleRate(48000));

    Owner owner;
    // Taking the lock waits for the block in progress to end. The lock is then released, and the
    // flag alone keeps further blocks out while the edit runs.
    wrapper.onBeginEdit = [&] {
        const juce::ScopedLock scopedLock(owner.callbackLock);
        owner.suspended = true;
    };
    wrapper.onEndEdit = [&] {
        const juce::ScopedLock scopedLock(owner.callbackLock);
        owner.suspended = false;
    };

    std::atomic<bool> done{false};
    std::atomic<int> blocks{0};
    // Errors on the audio thread are counted and checked after it has ended.
    std::atomic<int> failures{0};
    std::thread audio([&] {
        // Each thread has a generator of its own, as juce::Random is not made for sharing. The
        // fixed seeds repeat the same choices, though the interleaving of the threads still
        // varies.
        juce::Random random(7);
        const int sizes[] = {64, 480, 4096};
        std::vector<double> out;
        int position = 0;
        while (!done.load()) {
            const juce::ScopedLock scopedLock(owner.callbackLock);
            // Leaving the loop body releases the lock, without which onEndEdit could never clear
            // the flag.
            if (owner.suspended) continue;
            bool rendered = false;
            const int block = sizes[random.nextInt(3)];
            if (wrapper.RenderBlock(position, block, 48000.0, true, out, &rendered) != 0) ++failures;
            // Moves on by the full block even if fewer samples came back. The next request then
            // lies past the end, gives nothing, and playback starts again at 0.
            position = rendered ? position + block : 0;
            ++blocks;
        }
    });

    juce::Random random(11);
    juce::UndoManager& undo = wrapper.GetUndoManager();
    int edits = 0;
    // Always makes 400 edits, then goes on only while fewer than 100 blocks have been rendered and
    // the bound is not reached.
    while (edits < kEdits || (blocks.load() < kBlocks && edits < kMostEdits)) {
        const int notes = wrapper.GetScore().noteTrack.GetNumEvents();
        // nextInt needs a range above zero, so an empty track falls back to index 0.
        const int index = notes > 0 ? random.nextInt(notes) : 0;
        switch (random.nextInt(13)) {
            case 0: {
                juce::ValueTree note = wrapper.GetScore().noteTrack.GetEvent(index);
                if (note.isValid()) {
                    note.setProperty(ScoreIds::Lyric, juce::String::fromUTF8(random.nextBool() ? kRa : kSa), nullptr);
                    wrapper.ChangeNotes({index}, {note});
                }
                break;
            }
            // Clocks run from 0 to 5280 and durations from 240 to 719, so new notes may overlap
            // the ones already there.
            case 1: wrapper.AddNotes({Note(480 * random.nextInt(12), 240 + random.nextInt(480), kKu)}); break;
            // Needs at least three notes, so deleting by itself does not empty the song.
            case 2: if (notes > 2) wrapper.DeleteNotes({index}); break;
            case 3: wrapper.QuantizeNotes({index}, 240); break;
            case 4: {
                const juce::ValueTree note = wrapper.GetScore().noteTrack.GetEvent(index);
                // Each half gets at least 120 clocks. An odd duration loses one: 481 becomes two
                // notes of 240.
                if (note.isValid() && static_cast<int>(note[ScoreIds::Duration]) >= 240) {
                    const int clock = note[ScoreIds::Clock];
                    const int half = static_cast<int>(note[ScoreIds::Duration]) / 2;
                    wrapper.SplitNote(index, {Note(clock, half, kSa), Note(clock + half, half, kRa)});
                }
                break;
            }
            case 5: wrapper.ChangeFrameParameters(8, {0.1, 0.2, 0.3}, random.nextInt(100)); break;
            case 6: wrapper.ChangeGlobalParameter(random.nextInt(5), random.nextDouble()); break;
            case 7: wrapper.ChangeTuningPitch(random.nextDouble() * 0.1); break;
            case 8: {
                std::vector<double> timing;
                wrapper.GetDurationParameters(timing, false);
                // Moves the value at index 5 by 0.01 from its current setting, and skips a song
                // with ten values or fewer.
                if (timing.size() > 10) wrapper.ChangeDurationParameters({timing[5] + 0.01}, 5);
                break;
            }
            // Two of the thirteen cases, so undo and redo together come up twice as often as any
            // other edit.
            case 9: case 10:
                if (random.nextBool())
                    undo.undo();
                else
                    undo.redo();
                break;
            case 11: wrapper.LoadVoice(voices[random.nextInt(2)]); break;
            case 12:
                // The audio thread goes on asking for blocks through the freeze, the playback of
                // the file and the return to the engine.
                if (wrapper.Freeze()) {
                    PumpMessagesUntil([&] { return wrapper.GetFreezeState() != FreezeState::kFreezing; });
                    PumpMessagesFor(20);  // playback reads the frozen file meanwhile
                    wrapper.Unfreeze();
                }
                break;
        }
        PumpMessagesFor(1);
        ++edits;
    }
    // The audio thread has to end before the last unfreeze and before the locals it refers to go
    // away.
    done.store(true);
    audio.join();
    wrapper.Unfreeze();

    EXPECT_GE(blocks.load(), kBlocks);
    EXPECT_EQ(failures.load(), 0);
}

TEST(RenderWhileEditing, AWavExportEndsOnTheEnginesThreadWhileTheMessageThreadFollowsIt) {
    juce::MessageManager::getInstance();
    TestTrack track;
    NoteTrack& notes = track.wrapper.GetScore().noteTrack;
    ASSERT_TRUE(notes.Add(Note(480, 480, kSa), nullptr));
    ASSERT_TRUE(notes.Add(Note(960, 480, kKu), nullptr));
    ASSERT_TRUE(track.wrapper.SetVoice(MakeVoice("ThreadedExport")));
    ASSERT_TRUE(track.wrapper.SyncScoreToEngine());
    ASSERT_TRUE(track.wrapper.SetSampleRate(48000));
    // A folder of its own, so that the count of files at the end covers this export alone.
    const juce::File folder = FreezeFolder().getChildFile("threaded-export");
    ASSERT_TRUE(folder.createDirectory());
    const juce::File target = folder.getChildFile("song.wav");
    const auto length = static_cast<int64_t>(track.wrapper.GetLengthInSamples());
    ASSERT_GT(length, 0);
    juce::WavAudioFormat wav;
    // Twice: the second export (24 bits) replaces the first one's file (16 bits).
    for (int pass = 0; pass < 2; ++pass) {
        // The pass number doubles as the format: 0 writes 16 bits, 1 writes 24.
        ASSERT_TRUE(track.wrapper.SynthesizeToWavFile(target.getFullPathName(), pass));
        // Followed as the progress overlay's timer does, without waiting for the thread.
        int64_t lastSeen = 0;
        while (track.wrapper.IsExportingWavFile()) {
            // Keeps the highest count seen, since the count may fall back to 0 when the export
            // ends.
            lastSeen = std::max(lastSeen, track.wrapper.GetRenderedSamples());
            std::this_thread::yield();
        }
        EXPECT_TRUE(track.wrapper.LastWavExportSucceeded()) << pass;
        // The count followed never passes the song's length.
        EXPECT_LE(lastSeen, length + 1) << pass;
        std::unique_ptr<juce::AudioFormatReader> reader(wav.createReaderFor(target.createInputStream().release(), true));
        ASSERT_NE(reader, nullptr) << pass;
        EXPECT_EQ(reader->bitsPerSample, pass == 0 ? 16u : 24u);
        EXPECT_NEAR(static_cast<double>(reader->lengthInSamples), static_cast<double>(length), 1.0) << pass;
    }
    track.engine->Join();
    // One file is left after two exports: the second took the place of the first, and no temporary
    // file remains beside it.
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles), 1);
    folder.deleteRecursively();
}

}  // namespace cantelo
