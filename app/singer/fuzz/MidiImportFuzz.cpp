#include <fuzzer/FuzzedDataProvider.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <cstddef>
#include <cstdint>

#include "app/common/ScoreIds.h"
#include "app/document/Score.h"
#include "app/singer/MidiImportContext.h"
#include "app/singer/MidiPreview.h"
#include "app/singer/MidiTrackConversion.h"
#include "app/singer/MidiTrackSummary.h"
#include "platform/WideText.h"

// Any bytes as a MIDI file: JUCE reads it, and every track converts into score
// notes that lie on the grid, inside the singable range, in order and at least one
// grid step long, whatever the grid, encoding and naming options. Each track's
// description for the import dialog is well-formed text.

namespace cantelo {

namespace {

constexpr int kLowestPitch = 4;    // MIDI note 16
constexpr int kHighestPitch = 103; // MIDI note 115
constexpr double kGrids[] = {0, 5, 40, 120, 240, 480, 960, 1920};

void CheckNotes(const NoteTrack& track, double grid) {
    int previousClock = 0;
    for (const auto& note : track.tree) {
        const int clock = note[ScoreIds::Clock];
        const int duration = note[ScoreIds::Duration];
        const int pitch = static_cast<int>(note[ScoreIds::PitchStep]) + 12 * static_cast<int>(note[ScoreIds::PitchOctave]);
        if (clock < previousClock || duration < 0 || pitch < kLowestPitch || pitch > kHighestPitch) __builtin_trap();
        if (grid >= 1 && clock % static_cast<int>(grid) != 0) __builtin_trap();
        if (note[ScoreIds::Lyric].toString().isEmpty()) __builtin_trap();
        previousClock = clock;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    MidiImportOptions options;
    options.grid = input.PickValueInArray(kGrids);
    options.lyricEncoding = input.ConsumeIntegralInRange(0, 1);
    options.keyRelative = input.ConsumeBool();
    options.voiceLanguage = input.ConsumeIntegralInRange(0, 6);
    const int middleC = input.ConsumeBool() ? 1 : 0;
    const std::vector<uint8_t> file = input.ConsumeRemainingBytes<uint8_t>();
    juce::MemoryInputStream stream(file.data(), file.size(), false);
    const MidiPreview preview = ReadMidiPreview(stream);
    if (preview.status != MidiPreview::kUsable) return 0;
    options.timeFormat = preview.file.getTimeFormat();
    Score score(nullptr, nullptr, nullptr);
    MidiImportContext context(score);
    for (int i = 0; i < preview.file.getNumTracks(); ++i) {
        ConvertMidiTrack(*preview.file.getTrack(i), preview.tempoEvents, preview.timeSignatureEvents, options,
                         context);
        CheckNotes(context.noteTrack, options.grid);
        const juce::String description = DescribeMidiTrack(*preview.file.getTrack(i), i, middleC);
        if (!description.endsWithChar(')') || !cantelo::platform::IsWellFormedUtf8(description.toStdString()))
            __builtin_trap();
    }
    return 0;
}

}  // namespace cantelo
