/*
 * Turns host positions and note events into score events held in an import context, apart from the
 * song itself. The two static functions convert a host position into a tick, and the capture calls
 * take such a tick and add marks or notes to the context. Reset has to come before each recording:
 * it empties the context and puts the earliest tick back, so that the first block seeds the mark
 * tracks from the song.
 */
#include "app/instrument/MidiCaptureTracks.h"

#include <cmath>

#include "app/common/ScoreIds.h"
#include "app/common/TickTime.h"
#include "app/document/Score.h"
#include "app/editorstate/TickGrid.h"

namespace cantelo {

namespace {

constexpr double kMarkRaster = 40.0;
constexpr double kDefaultCaptureGrid = 40.0;

// Copies the song's events at or before the tick, in order.
void SeedFrom(const EventTrack& songTrack, EventTrack& capture, int tick) {
    capture.Clear(nullptr);
    for (const auto& event : songTrack.tree) {
        // Relies on the track being sorted by clock: with marks at 0, 1920 and 3840 and a tick of
        // 2000, the first two are copied.
        if (static_cast<int>(event[ScoreIds::Clock]) > tick) break;
        capture.Add(event.createCopy(), nullptr);
    }
}

}  // namespace

MidiCaptureTracks::MidiCaptureTracks(const Score& songToSeedFrom) : context(songToSeedFrom), song(songToSeedFrom) {
    Reset(kDefaultCaptureGrid, true, true, false, {});
}

void MidiCaptureTracks::Reset(double grid, bool tempo, bool notes, bool relative, const juce::String& lyric) {
    context.Reset(grid, relative, lyric);
    earliestTick = INT_MAX;
    transferTempo = tempo;
    transferNotes = notes;
    keyRelative = relative;
}

void MidiCaptureTracks::CaptureFromPlayHead(int tick, int numerator, int denominator, double bpm) {
    // The first block of a recording comes in here, and so does a host that jumps back before the
    // earliest block: both mark tracks then start again from the song's marks up to the new tick.
    if (tick < earliestTick) {
        earliestTick = tick;
        SeedFrom(*song.timeSignatureTrack, context.timeSignatureTrack, tick);
        SeedFrom(*song.tempoTrack, context.tempoTrack, tick);
    }
    context.AddTimeSignature(tick, numerator, denominator);
    context.AddTempo(tick, bpm);
}

void MidiCaptureTracks::NoteOnAt(int tick, int noteNumber) {
    context.AddNoteOn(tick, noteNumber);
}

void MidiCaptureTracks::NoteOffAt(int tick, int noteNumber, int voiceLanguage) {
    context.AddNote(tick, noteNumber, voiceLanguage, {});
}

juce::Optional<int> MidiCaptureTracks::TickOf(const juce::AudioPlayHead::PositionInfo& position, int sampleOffset,
                                              double sampleRate) {
    const auto ppq = position.getPpqPosition();
    const auto bpm = position.getBpm();
    if (!ppq.hasValue() || !bpm.hasValue() || sampleRate <= 0.0) return {};
    const double ticksPerSecond = *bpm * TickTime::kTicksPerQuarterNote / 60.0;
    // At quarter 2.0, 120 bpm and sample 22050 of 44100 Hz this gives 1920 + 0.5 * 1920 = 2880.
    const double tick = std::round(*ppq * TickTime::kTicksPerQuarterNote + sampleOffset / sampleRate * ticksPerSecond);
    if (!std::isfinite(tick) || std::abs(tick) > INT_MAX) return {};
    return static_cast<int>(tick);
}

juce::Optional<int> MidiCaptureTracks::BlockTick(const juce::AudioPlayHead::PositionInfo& position) {
    const auto ppq = position.getPpqPosition();
    if (!ppq.hasValue() || !position.getTimeSignature().hasValue() || !position.getBpm().hasValue() || *ppq < 0.0)
        return {};
    const double ticks = *ppq * TickTime::kTicksPerQuarterNote;
    // Not-a-number passes the sign test above, and converting it or a value beyond int would be
    // undefined.
    if (!std::isfinite(ticks) || ticks > INT_MAX) return {};
    return SingerConstants::QuantizeValue(ticks, kMarkRaster);
}

}  // namespace cantelo
