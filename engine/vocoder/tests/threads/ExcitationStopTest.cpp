/*
 * Reads one excitation input from a generator in blocks of 120 frames and compares the samples,
 * byte for byte, with those of an undisturbed reference run. In each case the second read happens
 * inside a stop scope, whose counter may be raised before or during that read. A read that gives
 * up returns 0 and adds no samples, so the loop reads again outside the scope and the generator
 * has to go on where it stood.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/core/StopSignal.h"
#include "engine/core/TaskManager.h"
#include "engine/synthesizer/VectorParameterWrapper.h"
#include "engine/vocoder/ExcitationGenerator.h"
#include "engine/vocoder/tests/LongExcitationInput.h"

using namespace nwsinger2;
using namespace nwsinger2::testing;

// A stopped pass gives up its read at once or part way through; read again
// outside the pass, the generator goes on with the samples of one pass.
TEST(ExcitationGenerator, AReadGivenUpOnAStopLeavesTheGeneratorAsItWas) {
    TaskManager workers;
    ASSERT_TRUE(workers.Initialize(3));
    constexpr uint64_t kLength = LongExcitationInput::kFrameLength;
    enum class Stop { Never, BeforeTheRead, WhileExciting };
    const struct {
        Stop stop;
        bool givesUp;
        const char* what;
    } cases[] = {
        {Stop::Never, true, "a pass that is not stopped"},
        {Stop::BeforeTheRead, true, "stopped before the read"},
        {Stop::WhileExciting, true, "stopped while the spans are excited"},
        {Stop::BeforeTheRead, false, "stopped, for a generator that never gives up"},
    };
    for (const auto& c : cases) {
        LongExcitationInput input;
        const std::vector<double> expected = input.Excite(1, true, 0, nullptr, {50});
        ExcitationGenerator generator(input.logF0, input.bands, 48000, 1, true, 0, 22);
        generator.SetWorkers(&workers, 3);
        generator.SetGivesUpWhenStopped(c.givesUp);
        ASSERT_TRUE(generator.Open());
        std::vector<double> samples;
        std::vector<double> block;
        bool gaveUp = false;
        for (int turn = 0; samples.size() < expected.size(); ++turn) {
            block.assign(120 * kLength, 0.0);
            VectorParameterWrapper<double> out(block.data(), kLength);
            uint64_t read = 0;
            // The first read has already moved the generator on, so a stop that damaged its state
            // would show in the samples that follow.
            if (turn == 1) {
                // The counter is declared before the scope that points to it, so it is destroyed
                // after it.
                std::atomic<uint64_t> stops{0};
                const StopSignal::Scope pass(&stops);
                if (c.stop == Stop::BeforeTheRead) stops.fetch_add(1);
                std::thread stopper;
                if (c.stop == Stop::WhileExciting) {
                    stopper = std::thread([&stops] {
                        std::this_thread::sleep_for(std::chrono::microseconds(300));
                        stops.fetch_add(1);
                    });
                }
                read = generator.Read(120, out);
                // The thread must be joined before it and the counter it holds by reference go out
                // of scope.
                if (stopper.joinable()) stopper.join();
                gaveUp = read == 0;
            } else {
                read = generator.Read(120, out);
            }
            samples.insert(samples.end(), block.begin(), block.begin() + static_cast<long>(read * kLength));
            // An empty read without a stop would repeat for ever; the size check below then
            // reports the shortfall.
            if (read == 0 && turn != 1) break;
        }
        ASSERT_EQ(samples.size(), expected.size()) << c.what;
        EXPECT_EQ(std::memcmp(samples.data(), expected.data(), expected.size() * sizeof(double)), 0) << c.what;
        // A stop during the read carries no expectation here, because timing decides whether it
        // lands before the read ends.
        if (c.stop == Stop::Never || !c.givesUp) EXPECT_FALSE(gaveUp) << c.what;
        if (c.stop == Stop::BeforeTheRead && c.givesUp) EXPECT_TRUE(gaveUp) << c.what;
    }
}
