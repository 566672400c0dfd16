/*
 * Builds the one-line text that lists a MIDI track for import: the first name event is found and
 * decoded, a numbered name stands in when that gives no text, and one pass over the events yields
 * the note count and pitch range.
 */
#include "app/singer/MidiTrackSummary.h"

#include <algorithm>
#include <string>

#include "app/document/MusicalNames.h"
#include "app/lyrics/ShiftJisText.h"
#include "platform/WideText.h"

namespace cantelo {

namespace {

constexpr int kSummaryTrackNameMetaType = 3;

// The division gives the octave and the remainder the pitch class: 67 with middleC 0 gives class 7
// and 67 / 12 - 0 - 1 = 4, and with middleC 1 octave 3. Notes below 12 get a negative octave.
juce::String SummaryNoteName(int number, int middleC) {
    return PitchClassNames[number % PitchClassNames.size()] + juce::String(number / 12 - middleC - 1);
}

// A track name's bytes as UTF-8 when they are valid UTF-8, else as Shift_JIS, as
// Japanese MIDI files often hold them; either up to the first zero byte.
juce::String DecodeTrackName(const juce::MidiMessage& message) {
    const auto* data = reinterpret_cast<const char*>(message.getMetaEventData());
    std::string bytes(data, static_cast<size_t>(std::max(message.getMetaEventLength(), 0)));
    // Without a zero byte, find returns npos and substr keeps the whole text.
    bytes = bytes.substr(0, bytes.find('\0'));
    if (cantelo::platform::IsWellFormedUtf8(bytes))
        return juce::String::fromUTF8(bytes.data(), static_cast<int>(bytes.size()));
    return SingerConstants::DecodeShiftJis(bytes);
}

juce::String FirstTrackName(const juce::MidiMessageSequence& track) {
    for (const auto* event : track)
        if (event->message.isMetaEvent() && event->message.getMetaEventType() == kSummaryTrackNameMetaType)
            return DecodeTrackName(event->message);
    return {};
}

}  // namespace

juce::String DescribeMidiTrack(const juce::MidiMessageSequence& track, int index, int middleC) {
    juce::String name = FirstTrackName(track);
    if (name.isEmpty()) name = TRANS("Track") + juce::String(index + 1);
    int notes = 0;
    // The extremes start reversed so that the first note replaces both; with no notes they stay
    // meaningless, so the range is left out below.
    int lowest = 127;
    int highest = 0;
    for (const auto* event : track) {
        if (!event->message.isNoteOn()) continue;
        ++notes;
        lowest = std::min(lowest, event->message.getNoteNumber());
        highest = std::max(highest, event->message.getNoteNumber());
    }
    juce::String text = name + "(" + juce::String(notes) + TRANS("note(s)");
    if (notes > 0) text << ", " << SummaryNoteName(lowest, middleC) << " - " << SummaryNoteName(highest, middleC);
    return text + ")";
}

}  // namespace cantelo
