#include <benchmark/benchmark.h>

#include <memory>

#include "app/common/ScoreIds.h"
#include "app/common/TickTime.h"
#include "app/document/NoteTrack.h"
#include "app/instrument/SingerPluginProcessor.h"
#include "app/processor/tests/TestCatalogue.h"
#include "app/songtrack/tests/InstalledTinyVoice.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

// Transfer MIDI of a recording of 500 notes into a song of 2,000 eighth notes with the
// tiny voice: the captured notes cover the song's middle, a fifth of them on a note's
// own start and end with another pitch, the rest inside a song note each, which goes.
// Each transfer is one undo step, taken back (untimed) before the next.

namespace cantelo {

namespace {

using namespace SongTrackTesting;

constexpr double kTransferRate = 48000.0;
constexpr int kTransferBlock = 512;
constexpr int kSongNotes = 2000;
constexpr int kCapturedNotes = 500;
constexpr int kEighth = TickTime::kTicksPerQuarterNote / 2;
const char* const kTransferKana[] = {"\xe3\x81\x8b", "\xe3\x81\x95", "\xe3\x81\x9f", "\xe3\x81\xaa"};

struct TransferBench {
    TransferBench() {
        juce::MessageManager::getInstance();
        processor = std::make_unique<SingerPluginProcessor>();
        Singer& track = *processor->GetSinger();
        processor->GetVoiceCatalogue() = CatalogueOf({TinyVoice()});
        for (int n = 0; n < kSongNotes; ++n)
            track.GetScore().noteTrack.Add(NoteTrack::MakeEvent(n * kEighth, kEighth, kTransferKana[n % 4],
                                                                60 + n % 5, 0, 3, false, false, false, 1, false),
                                           nullptr);
        processor->setPlayConfigDetails(0, 2, kTransferRate, kTransferBlock);
        processor->prepareToPlay(kTransferRate, kTransferBlock);
        ready = PumpMessagesUntil([&track] { return !track.IsVoiceCheckRunning(); }) && track.HasVoiceAndAnalyzer();
    }
    // A recording of the notes, as the processor captures them from the host.
    void Record() {
        processor->StartMidiRecording(40.0, true, true, false, {});
        MidiCaptureTracks& capture = processor->GetCapture();
        const int language = processor->GetSinger()->GetVoiceLanguage();
        const int first = (kSongNotes - kCapturedNotes) / 2 * kEighth;
        for (int c = 0; c < kCapturedNotes; ++c) {
            const bool onASongNote = c % 5 == 0;
            const int start = first + c * kEighth + (onASongNote ? 0 : kEighth / 4);
            const int length = onASongNote ? kEighth : kEighth / 2;
            capture.NoteOnAt(start, 67);
            capture.NoteOffAt(start + length, 67, language);
        }
    }
    std::unique_ptr<SingerPluginProcessor> processor;
    bool ready = false;
};

void BM_TransferMidiOf500NotesIntoA2000NoteSong(benchmark::State& state) {
    TransferBench bench;
    if (!bench.ready) return state.SkipWithError("the tiny voice does not load");
    Singer& track = *bench.processor->GetSinger();
    for (auto _ : state) {
        state.PauseTiming();
        bench.Record();
        state.ResumeTiming();
        bench.processor->TransferRecordedMidi();
        state.PauseTiming();
        if (track.GetUndoManager().getUndoDescription() != "Transfer MIDI") {
            state.SkipWithError("the transfer is not one undo step");
            break;
        }
        state.counters["song_notes_after"] = track.GetScore().noteTrack.GetNumEvents();
        track.GetUndoManager().undo();
        if (track.GetUndoManager().canUndo() || track.GetScore().noteTrack.GetNumEvents() != kSongNotes) {
            state.SkipWithError("one undo did not take the transfer back");
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TransferMidiOf500NotesIntoA2000NoteSong)->Unit(benchmark::kMillisecond)->Iterations(10);

// For comparison: the pitch of one note of the same song changed, the smallest edit
// that analyses the song again.
void BM_OneNoteEditOfTheSameSong(benchmark::State& state) {
    TransferBench bench;
    if (!bench.ready) return state.SkipWithError("the tiny voice does not load");
    Singer& track = *bench.processor->GetSinger();
    const int middle = kSongNotes / 2;
    for (auto _ : state) {
        juce::ValueTree note = track.GetScore().noteTrack.GetEvent(middle).createCopy();
        note.setProperty(ScoreIds::PitchStep, 7, nullptr);
        track.ChangeNotes({middle}, {note});
        state.PauseTiming();
        track.GetUndoManager().undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OneNoteEditOfTheSameSong)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

}  // namespace cantelo
