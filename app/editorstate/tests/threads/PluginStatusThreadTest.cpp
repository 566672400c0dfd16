#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "app/editorstate/PluginStatus.h"

namespace cantelo {

// The audio thread writes records whose time in samples and time in seconds always
// agree; the message thread must never see one without the other.
TEST(PluginStatusThreads, ReaderNeverSeesAHalfWrittenRecord) {
    constexpr double kRate = 48000.0;
    constexpr int kBlocks = 20000;
    PluginStatus status;
    status.SetSampleRate(kRate);
    std::atomic<bool> done{false};
    std::thread audio([&] {
        bool changed = false;
        for (int block = 1; block <= kBlocks; ++block) {
            juce::AudioPlayHead::PositionInfo info;
            info.setIsPlaying((block / 100) % 2 == 1);
            info.setTimeInSamples(block * 512);
            info.setTimeInSeconds(block * 512 / kRate);
            status.SetPositionInfo(info, changed);
            status.AdvancePosition(512);
        }
        done = true;
    });
    int torn = 0;
    int reads = 0;
    juce::int64 last = 0;
    bool wentBack = false;
    while (!done || reads == 0) {
        const auto record = status.Get();
        const juce::int64 samples = record.position.getTimeInSamples().orFallback(0);
        const double seconds = record.position.getTimeInSeconds().orFallback(0.0);
        if (static_cast<juce::int64>(std::llround(seconds * kRate)) != samples) ++torn;
        if (samples < last) wentBack = true;
        last = samples;
        // The message thread writes too, between the audio thread's writes.
        status.Stop();
        ++reads;
    }
    audio.join();
    EXPECT_EQ(torn, 0);
    EXPECT_FALSE(wentBack);
    EXPECT_EQ(*status.GetPosition().getTimeInSamples(), kBlocks * 512 + 512);
}

}  // namespace cantelo
