#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/common/KeyPreviewVelocity.h"
#include "app/common/LanguageConstants.h"
#include "app/singer/PianoKeysAudioSource.h"
#include "app/singer/Singer.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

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
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    for (int press = 0; press < 60; ++press) {
        const int note = 60 + press % 12;
        keys.noteOn(press % 3 == 0 ? 1 : 2, note, KeyPreviewVelocity(press % 15 - 7, press % 2 == 1));
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        if (press % 4 != 0) keys.allNotesOff(0);  // some notes are taken over while held
        if (press % 10 == 9) singWithTheTrack();
        if (press % 20 == 19) source.UseSineVoiceOnly();
        if (press % 20 == 0 && press > 0) singWithTheTrack();
    }
    // Let a last sung note arrive before the audio thread stops.
    singWithTheTrack();
    keys.allNotesOff(0);
    keys.noteOn(2, 69, 1.0f);
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    const int before = soundingBlocks.load();
    while (soundingBlocks.load() < before + 5 && juce::Time::getMillisecondCounter() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    playing = false;
    audio.join();
    EXPECT_GE(soundingBlocks.load(), before + 5);
    source.releaseResources();
}
