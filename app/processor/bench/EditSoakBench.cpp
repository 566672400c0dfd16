#include <benchmark/benchmark.h>

#include <malloc.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/common/ScoreIds.h"
#include "app/common/TickTime.h"
#include "app/document/NoteTrack.h"
#include "app/processor/SingerProcessor.h"
#include "app/processor/tests/TestCatalogue.h"
#include "app/processor/tests/TestPlayHead.h"
#include "app/songtrack/tests/InstalledTinyVoice.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

// A twelve-minute song of 1,260 notes on a song-track processor with the tiny voice,
// played live from its start in 10-ms blocks paced as a device calls them, while the
// message thread makes a random note edit (a pitch, a length or a lyric) every 100 ms.
// Figures: the share of blocks the processor was suspended for (silent), the blocks that
// took longer than their own duration (and of those, the ones that spent most of their
// time waiting for the processor's callback lock), the slowest block and the slowest
// wait for that lock, the blocks that came back with fewer samples than asked (the
// engine had not made them in time), the median and worst edit, and the process's
// resident memory at the end (a staged track holds a second engine) beside the part of
// it the heap has in use (most of the rest is freed blocks the heap keeps for reuse). A
// block over its duration is told apart by what its thread did meanwhile: one that ran
// for under half of it was kept off the processor (waiting, preempted, or its virtual
// processor not run by the machine's host, which the system's steal time over the soak
// shows), and the blocks over with a context switch or a page fault are counted. The
// arguments: the seconds the soak runs (600: ten minutes), and 1 when edits are staged
// into the engine's second state (as the host runs them), 0 when they are made into the
// state that plays.

namespace cantelo {

namespace {

using namespace SongTrackTesting;
using Clock = std::chrono::steady_clock;

constexpr double kSoakRate = 48000.0;
constexpr int kSoakBlock = 480;
constexpr int kSoakPhrases = 126;
constexpr int kSoakNotesPerPhrase = 10;
constexpr int kSoakQuarter = TickTime::kTicksPerQuarterNote;
constexpr auto kEditEvery = std::chrono::milliseconds(100);
// The real-time priority a device thread commonly asks for.
constexpr int kDevicePriority = 70;

const char* const kSoakKana[] = {"\xe3\x81\x8b", "\xe3\x81\x95", "\xe3\x81\x9f", "\xe3\x81\xaa", "\xe3\x81\xaf",
                                 "\xe3\x81\xbe", "\xe3\x82\x84", "\xe3\x82\x89", "\xe3\x81\x82", "\xe3\x81\x84"};

// The process's resident memory now, from the kernel's status of it (0 where there is none).
double ResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

// The heap's blocks in use now, small and mapped (0 where the C library does not tell).
double HeapInUseMegabytes() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 33)
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<double>(heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0);
#else
    return 0.0;
#endif
}

double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return 1000.0 * static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1.0e6;
}

rusage ThreadUsage() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage;
}

// The machine's time so far, all processors together, and the part of it a host kept
// their virtual processors from running (clock ticks; both 0 where unknown).
struct MachineTime {
    double total = 0.0, steal = 0.0;
};

MachineTime ReadMachineTime() {
    std::ifstream stat("/proc/stat");
    std::string cpu;
    MachineTime time;
    if (!(stat >> cpu) || cpu != "cpu") return time;
    for (int field = 0; field < 10; ++field) {
        double ticks = 0.0;
        if (!(stat >> ticks)) break;
        // Guest time (fields 9 and 10) is counted again inside user time.
        if (field < 8) time.total += ticks;
        if (field == 7) time.steal = ticks;
    }
    return time;
}

double Percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())))];
}

void BM_EditSoakWhilePlaying(benchmark::State& state) {
    juce::MessageManager::getInstance();
    const auto soak = std::chrono::seconds(state.range(0));
    auto* singer = new Singer(1, nullptr, nullptr, nullptr, nullptr);
    NoteTrack& notes = singer->GetScore().noteTrack;
    int clock = 0;
    for (int phrase = 0; phrase < kSoakPhrases; ++phrase) {
        for (int n = 0; n < kSoakNotesPerPhrase; ++n) {
            notes.Add(NoteTrack::MakeEvent(clock, kSoakQuarter, kSoakKana[n], 60 + (n * 5) % 12, 0, 3, false, false,
                                           false, 1, false),
                      nullptr);
            clock += kSoakQuarter;
        }
        clock += kSoakQuarter;
    }
    if (!singer->LoadVoice(TinyVoice())) return state.SkipWithError("the tiny voice does not load");
    const VoiceCatalogue catalogue = CatalogueOf({TinyVoice()});
    SingerProcessor processor(catalogue, singer, juce::ValueTree(), nullptr, nullptr);
    if (state.range(1) == 0) singer->SetEditsStagedWhilePlaying(false);
    TestPlayHead head(kSoakRate);
    processor.setPlayHead(&head);
    processor.setPlayConfigDetails(0, 2, kSoakRate, kSoakBlock);
    processor.prepareToPlay(kSoakRate, kSoakBlock);
    if (!PumpMessagesUntil([singer] { return !singer->IsVoiceCheckRunning(); }) || !singer->HasVoiceAndAnalyzer())
        return state.SkipWithError("the voice is not ready");

    const double blockMs = 1000.0 * kSoakBlock / kSoakRate;
    for (auto _ : state) {
        std::atomic<bool> done{false};
        long blocks = 0, suspended = 0, overDuration = 0, overInLockWait = 0, shortBlocks = 0;
        long overOffProcessor = 0, overSwitched = 0, overPreempted = 0, overFaulted = 0;
        double slowestBlockMs = 0.0, slowestLockWaitMs = 0.0, slowestBlockCpuMs = 0.0;
        const MachineTime machineBefore = ReadMachineTime();
        std::atomic<bool> realtimePriority{false};
        std::thread audio([&] {
            // A device's thread asks for real-time scheduling; so does this one, where the
            // system grants it, so that other processes on the machine do not stand in
            // for the track's own waits.
            sched_param priority{};
            priority.sched_priority = kDevicePriority;
            realtimePriority = pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority) == 0;
            juce::AudioBuffer<float> buffer(2, kSoakBlock);
            juce::MidiBuffer midi;
            auto due = Clock::now();
            for (juce::int64 position = 0; !done.load(); position += kSoakBlock) {
                head.Set(true, position);
                buffer.clear();
                const rusage usageBefore = ThreadUsage();
                const double cpuBefore = ThreadCpuMs();
                const auto start = Clock::now();
                bool wasSuspended = false;
                double lockWaitMs = 0.0;
                {
                    // As a host's wrapper: under the processor's callback lock, silent while suspended.
                    const juce::ScopedLock hostLock(processor.getCallbackLock());
                    lockWaitMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                    wasSuspended = processor.isSuspended();
                    if (wasSuspended)
                        ++suspended;
                    else
                        processor.processBlock(buffer, midi);
                }
                if (!wasSuspended && processor.GetLastRenderedSampleCount() < kSoakBlock) ++shortBlocks;
                const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                const double cpuMs = ThreadCpuMs() - cpuBefore;
                const rusage usageAfter = ThreadUsage();
                if (ms > slowestBlockMs) {
                    slowestBlockMs = ms;
                    slowestBlockCpuMs = cpuMs;
                }
                slowestLockWaitMs = std::max(slowestLockWaitMs, lockWaitMs);
                if (ms > blockMs) {
                    ++overDuration;
                    if (lockWaitMs > ms - lockWaitMs) ++overInLockWait;
                    if (cpuMs < ms / 2.0) ++overOffProcessor;
                    if (usageAfter.ru_nvcsw > usageBefore.ru_nvcsw) ++overSwitched;
                    if (usageAfter.ru_nivcsw > usageBefore.ru_nivcsw) ++overPreempted;
                    if (usageAfter.ru_minflt + usageAfter.ru_majflt > usageBefore.ru_minflt + usageBefore.ru_majflt)
                        ++overFaulted;
                }
                ++blocks;
                due += std::chrono::microseconds(static_cast<int>(1000.0 * blockMs));
                std::this_thread::sleep_until(due);
            }
        });

        std::mt19937 random(7);
        std::vector<double> editMs;
        const auto end = Clock::now() + soak;
        auto nextEdit = Clock::now();
        while (Clock::now() < end) {
            const int count = notes.GetNumEvents();
            const int index = std::uniform_int_distribution<int>(0, count - 1)(random);
            juce::ValueTree note = notes.GetEvent(index);
            switch (random() % 3) {
                case 0:
                    note.setProperty(ScoreIds::PitchOctave, static_cast<int>(note[ScoreIds::PitchOctave]) == 3 ? 4 : 3,
                                     nullptr);
                    break;
                case 1:
                    note.setProperty(ScoreIds::Duration, static_cast<int>(kSoakQuarter * (1 + random() % 2) / 2),
                                     nullptr);
                    break;
                default:
                    note.setProperty(ScoreIds::Lyric, juce::String::fromUTF8(kSoakKana[random() % 10]), nullptr);
                    break;
            }
            const auto start = Clock::now();
            singer->ChangeNotes({index}, {note});
            editMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            nextEdit += kEditEvery;
            while (Clock::now() < nextEdit) PumpMessagesFor(5);
        }
        done = true;
        audio.join();
        const MachineTime machineAfter = ReadMachineTime();
        const double machineTicks = machineAfter.total - machineBefore.total;
        state.counters["blocks"] = static_cast<double>(blocks);
        state.counters["suspended_pct"] = 100.0 * static_cast<double>(suspended) / static_cast<double>(blocks);
        state.counters["blocks_over_duration"] = static_cast<double>(overDuration);
        state.counters["slowest_block_ms"] = slowestBlockMs;
        state.counters["slowest_block_cpu_ms"] = slowestBlockCpuMs;
        state.counters["over_in_lock_wait"] = static_cast<double>(overInLockWait);
        state.counters["over_off_processor"] = static_cast<double>(overOffProcessor);
        state.counters["over_with_wait"] = static_cast<double>(overSwitched);
        state.counters["over_preempted"] = static_cast<double>(overPreempted);
        state.counters["over_with_page_fault"] = static_cast<double>(overFaulted);
        state.counters["machine_steal_pct"] =
            machineTicks > 0.0 ? 100.0 * (machineAfter.steal - machineBefore.steal) / machineTicks : 0.0;
        state.counters["slowest_lock_wait_ms"] = slowestLockWaitMs;
        state.counters["short_blocks"] = static_cast<double>(shortBlocks);
        state.counters["resident_mb"] = ResidentMegabytes();
        state.counters["heap_in_use_mb"] = HeapInUseMegabytes();
        state.counters["realtime_priority"] = realtimePriority.load() ? 1.0 : 0.0;
        state.counters["edits"] = static_cast<double>(editMs.size());
        state.counters["edit_median_ms"] = Percentile(editMs, 0.5);
        state.counters["edit_p99_ms"] = Percentile(editMs, 0.99);
        state.counters["edit_worst_ms"] = Percentile(editMs, 1.0);
    }
}
BENCHMARK(BM_EditSoakWhilePlaying)
    ->Args({60, 1})
    ->Args({60, 0})
    ->Args({600, 1})
    ->Args({600, 0})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace

}  // namespace cantelo
