/*
 * Runs the key preview and the keyboard release against a second thread, so that races show up as
 * wrong results or as ThreadSanitizer reports. In each test an atomic flag keeps that thread
 * looping; the test clears it and joins before it checks results. The first test changes keys and
 * voices while blocks are rendered, the second shares one English analyser between two analyses,
 * and the third presses keys while another thread releases them. The English test is built only
 * where the package directory is defined.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "app/common/KeyPreviewVelocity.h"
#include "app/common/LanguageConstants.h"
#include "app/singer/Singer.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"
#include "app/trackplayer/KeyPreviewRenderer.h"
#include "app/trackplayer/KeyboardRelease.h"
#include "app/trackplayer/PianoKeysAudioSource.h"
#include "engine/api/NWAnalyzedScore.h"
#include "engine/api/NWScore.h"

namespace cantelo {

using namespace SongTrackTesting;

// The audio thread plays the key preview while keys are pressed and released and the sung
// voice is replaced from another thread, with each voice's renderer singing on its own.
TEST(KeyPreviewThreads, PlaysWhileKeysComeAndVoicesChange) {
    constexpr double kRate = 48000.0;
    constexpr int kBlock = 256;
    Singer track(1, nullptr, nullptr, nullptr, nullptr, std::make_unique<FakeSingerEngine>());
    UseStandInVoices();
    ASSERT_TRUE(track.SetVoice(MakeVoice("Threads")));
    juce::MidiKeyboardState keys;
    PianoKeysAudioSource source(keys);
    // Each call makes a new engine, as the source takes ownership of it, while the voice and the
    // analyser stay shared with the track.
    auto singWithTheTrack = [&] {
        source.SetSingerVoice(track.GetSharedVoice(), track.GetSharedAnalyzer(), SingerConstants::ja_JP,
                              std::make_unique<FakeSingerEngine>());
    };
    singWithTheTrack();
    source.prepareToPlay(kBlock, kRate);

    std::atomic<bool> playing{true};
    std::atomic<int> soundingBlocks{0};
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, kBlock);
        while (playing.load()) {
            source.getNextAudioBlock(juce::AudioSourceChannelInfo(buffer));
            if (buffer.getMagnitude(0, 0, kBlock) > 0.0f) ++soundingBlocks;
            // A block of 256 samples lasts 5.3 ms, so a pause of 0.2 ms pulls blocks much faster
            // than playback would and makes more of them overlap the changes below.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    for (int press = 0; press < 60; ++press) {
        const int note = 60 + press % 12;
        // Every third press goes to channel 1, the others to channel 2. The fifths run from -7 to
        // 7 and start again at press 15; odd presses are minor.
        keys.noteOn(press % 3 == 0 ? 1 : 2, note, KeyPreviewVelocity(press % 15 - 7, press % 2 == 1));
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        // Channel 0 means all channels. Press 4 leaves note 64 down, so press 5 starts note 65
        // over it.
        if (press % 4 != 0) keys.allNotesOff(0);  // some notes are taken over while held
        // Press 19 sets a new sung voice and drops it at once for the sine; the sung one returns
        // at press 20, after that press's note has started. The loop therefore ends at press 59
        // without a sung voice.
        if (press % 10 == 9) singWithTheTrack();
        if (press % 20 == 19) source.UseSineVoiceOnly();
        if (press % 20 == 0 && press > 0) singWithTheTrack();
    }
    // Let a last sung note arrive before the audio thread stops.
    singWithTheTrack();
    keys.allNotesOff(0);
    keys.noteOn(2, 69, 1.0f);
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    // Counted from here, so blocks that sounded during the loop cannot satisfy the check.
    const int before = soundingBlocks.load();
    while (soundingBlocks.load() < before + 5 && juce::Time::getMillisecondCounter() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    playing = false;
    // The audio thread must be gone before the source's resources are released.
    audio.join();
    EXPECT_GE(soundingBlocks.load(), before + 5);
    source.releaseResources();
}

#ifdef CANTELO_ENGLISH_PACKAGE_DIR
// English analysis keeps working state in the analyser (its taggers' rows), unlike
// Japanese: the renderer must analyse under the shared analyser's lock, as the tracks
// do, or ThreadSanitizer reports the two analyses racing.
TEST(KeyPreviewThreads, TheRendererAnalysesEnglishUnderTheSharedAnalysersLock) {
    const std::vector<std::string> names{"en_US/dict.bin", "en_US/user.dict", "en_US/tobi.bin", "en_US/ssep.bin"};
    // The blocks below point into these buffers, so the vector gets its full size first and is
    // declared ahead of the analyser, which it outlives.
    std::vector<juce::MemoryBlock> files(names.size());
    std::vector<nwsinger2::LanguageDataBlock> blocks;
    for (size_t i = 0; i < names.size(); ++i) {
        ASSERT_TRUE(juce::File(CANTELO_ENGLISH_PACKAGE_DIR).getChildFile(names[i]).loadFileAsData(files[i]))
            << names[i];
        blocks.push_back({files[i].getSize(), files[i].getData(), names[i]});
    }
    SharedAnalyzer::Ptr analyser = new SharedAnalyzer();
    ASSERT_EQ(analyser->analyzer.Initialize("en_US", blocks, nullptr, 0), 0);

    const int english = SingerConstants::NoteLanguageFromLanguageID(SingerConstants::en_US, 0);
    std::atomic<bool> analysing{true};
    std::atomic<int> trackAnalyses{0};
    std::thread track([&] {
        while (analysing.load()) {
            nwsinger2::NWScore score;
            score.AddTempoMark(120.0);
            score.AddBeatMark(4, 4);
            score.AddNote(960, "hello", 60, false, false, 0, 0, 3, false, static_cast<uint64_t>(english));
            score.AddNote(960, "apple", 62, false, false, 0, 0, 3, false, static_cast<uint64_t>(english));
            score.AddRest(960);
            nwsinger2::NWAnalyzedScore analysed;
            // Taken once the score is built and released at the end of each pass, which gives the
            // renderer its chance to analyse in between.
            const juce::ScopedLock lock(analyser->lock);
            if (analyser->analyzer.Analyze(score, analysed) == 0) ++trackAnalyses;
        }
    });

    SharedVoice::Ptr voice = new SharedVoice();
    KeyPreviewRenderer renderer(voice, analyser, SingerConstants::en_US, std::make_unique<FakeSingerEngine>());
    renderer.SetSampleRate(48000.0);
    int sung = 0;
    for (int press = 0; press < 20; ++press) {
        // The ticket names this note, so the polling below asks for its samples and not for those
        // of an earlier press.
        const uint32_t ticket = renderer.StartNote(60 + press % 12, KeyPreviewVelocity(0, false));
        int ready = 0;
        bool finished = false;
        const auto deadline = juce::Time::getMillisecondCounter() + 10000;
        // Polls to the end of the note and not just to its first samples, so the next press does
        // not cut it short.
        while (!finished && juce::Time::getMillisecondCounter() < deadline) {
            renderer.GetSamples(ticket, ready, finished);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (ready > 0) ++sung;
    }
    analysing = false;
    track.join();
    renderer.StopRendering();
    EXPECT_EQ(sung, 20) << "every English note was analysed and sung";
    // Without any analysis on the other thread, the test would have put no contention on the lock.
    EXPECT_GT(trackAnalyses.load(), 0);
}
#endif

// The audio thread releases the keyboard each block the song plays while the message
// thread presses keys: no key pressed before the last release stays down.
TEST(KeyPreviewThreads, KeysPressedWhileTheSongPlaysAreReleased) {
    juce::MidiKeyboardState keys;
    KeyboardRelease release(keys);
    std::atomic<bool> playing{true};
    std::thread audio([&] {
        while (playing.load()) {
            release.ReleaseAll();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    });
    for (int press = 0; press < 200; ++press) {
        // 128 is a multiple of 16, so a note comes back on the same channel: presses 0 and 128 are
        // both channel 1, note 0.
        keys.noteOn(1 + press % 16, press % 128, 0.7f);
        // Close to the releasing thread's pause of 100 microseconds, so presses fall before,
        // between and during its releases.
        std::this_thread::sleep_for(std::chrono::microseconds(150));
    }
    playing = false;
    audio.join();
    // Catches keys pressed after the thread's last pass; with the thread joined, nothing else
    // touches the keyboard.
    release.ReleaseAll();
    for (int note = 0; note < 128; ++note) EXPECT_FALSE(keys.isNoteOnForChannels(0xffff, note)) << note;
}

}  // namespace cantelo
