#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "app/host/tests/HostWindowFixture.h"
#include "app/widgets/tests/VirtualDisplay.h"

namespace cantelo {

using namespace HostTesting;

// Each run builds the main window as the program does and closes it again. The first
// run of a process is the cold start (code, fonts and the voice read for the first
// time), reported apart as cold_ms; the time per run is the warm one.

namespace {

struct Gui {
    Gui() : prepared((VirtualDisplay::Get().Prepare(), true)) {}
    bool prepared;
    const juce::ScopedJuceInitialiser_GUI juce;
};

enum Until { FirstPaint, DemoSongReady };

double StartOnce(bool firstStart, Until until) {
    if (firstStart) FreshHome();
    const double started = juce::Time::getMillisecondCounterHiRes();
    double done = 0.0;
    PrepareInstallFolder();
    juce::ApplicationCommandManager commands;
    MainComponent::Options options;
    options.openAudioDevice = false;
    auto content = std::make_unique<MainComponent>(commands, true, options);
    MainComponent* main = content.get();
    main->onPainted = [&] {
        if (until == FirstPaint && done == 0.0) done = juce::Time::getMillisecondCounterHiRes();
    };
    auto window = std::make_unique<MainWindow>("Cantelo", "", commands, std::move(content));
    if (until == FirstPaint) {
        PumpUntil([&] { return done != 0.0; }, 10000);
    } else {
        PumpUntil([&] { return !main->IsDemoSongPending(); }, 60000);
        done = juce::Time::getMillisecondCounterHiRes();
    }
    main->onPainted = nullptr;
    window.reset();
    Pump(10);
    return done - started;
}

void Measure(benchmark::State& state, bool firstStart, Until until) {
    // Kept to the end of the process: JUCE must not shut down among the static destructors.
    static Gui* gui = new Gui;
    benchmark::DoNotOptimize(gui);
    static bool coldTaken[2][2] = {};
    double cold = -1.0;
    bool& taken = coldTaken[firstStart ? 1 : 0][until];
    for (auto _ : state) {
        const double milliseconds = StartOnce(firstStart, until);
        if (!taken) {
            cold = milliseconds;
            taken = true;
        }
        state.SetIterationTime(milliseconds / 1000.0);
    }
    if (cold >= 0.0) state.counters["cold_ms"] = cold;
}

void BM_FirstStartToFirstPaint(benchmark::State& state) { Measure(state, true, FirstPaint); }
void BM_FirstStartToDemoSongReady(benchmark::State& state) { Measure(state, true, DemoSongReady); }
void BM_LaterStartToFirstPaint(benchmark::State& state) { Measure(state, false, FirstPaint); }

}  // namespace

BENCHMARK(BM_FirstStartToFirstPaint)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstStartToDemoSongReady)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LaterStartToFirstPaint)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace cantelo
