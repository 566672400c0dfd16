/*
 * Drives the conversion of one MIDI track into an import context. Lyrics are gathered first into a
 * queue sorted by clock; the pass over the notes then draws from it, giving each note the texts up
 * to the next note-on. Tempos and time signatures come from sequences of their own, since a file
 * may keep them on another track. All times go through MidiTimeToClock, so lyrics and notes are
 * compared on the same raster.
 */
#include "app/singer/MidiTrackConversion.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "app/common/TextFromBytes.h"
#include "app/lyrics/ShiftJisText.h"

namespace cantelo {

namespace {

constexpr int kTrackLyricMetaType = 5;
constexpr int kTempoMetaType = 0x51;
constexpr int kTimeSignatureMetaType = 0x58;
constexpr int kTempoBytes = 3;
constexpr int kTimeSignatureBytes = 2;
constexpr double kMicrosecondsPerSecond = 1000000.0;
constexpr double kSecondsPerQuarterForZero = 0.5;
// Beat types beyond 2^kMaxBeatTypePower cannot be a time signature of a score.
constexpr int kMaxBeatTypePower = 30;

using LyricList = std::vector<std::pair<int, juce::String>>;

// The length check is what lets callers index the bytes up to their minimum. The data pointer is
// set only when the result is true.
bool MetaEventData(const juce::MidiMessage& message, int type, int minimumBytes, const juce::uint8*& data,
                   int& length) {
    if (!message.isMetaEvent() || message.getMetaEventType() != type) return false;
    length = message.getMetaEventLength();
    if (length < minimumBytes) return false;
    data = message.getMetaEventData();
    return true;
}

juce::String LyricText(const juce::MidiMessage& message, int encoding) {
    const auto* data = reinterpret_cast<const char*>(message.getMetaEventData());
    const std::string bytes(data, static_cast<size_t>(message.getMetaEventLength()));
    juce::String text = encoding == kShiftJisLyrics ? SingerConstants::DecodeShiftJis(bytes) : TextFromBytes(bytes);
    // The pair "\r\n" is replaced first; otherwise it would turn into two spaces.
    return text.replace("\r\n", " ").replace("\r", " ").replace("\n", " ").trim();
}

// Keeps the list in clock order, which TakeBefore relies on because it stops at the first later
// entry. Appending is the usual case; the search is for a clock that lies before the last one.
void InsertLyric(LyricList& lyrics, int clock, const juce::String& text) {
    if (lyrics.empty() || clock >= lyrics.back().first) {
        lyrics.emplace_back(clock, text);
        return;
    }
    auto at = lyrics.begin();
    while (at != lyrics.end() && at->first < clock) ++at;
    lyrics.emplace(at, clock, text);
}

LyricList CollectLyrics(const juce::MidiMessageSequence& track, const MidiImportOptions& options) {
    LyricList lyrics;
    for (const auto* event : track) {
        const juce::MidiMessage& message = event->message;
        if (!message.isMetaEvent()) continue;
        if (message.getMetaEventType() != kTrackLyricMetaType) continue;
        InsertLyric(lyrics, MidiTimeToClock(message.getTimeStamp(), options.timeFormat),
                    LyricText(message, options.lyricEncoding));
    }
    return lyrics;
}

// The lyrics not yet taken, in order of their clocks.
struct LyricQueue {
    LyricList lyrics;
    size_t next = 0;

    // The lyric texts sung before the next note starts.
    juce::String TakeBefore(int clock) {
        juce::String text;
        // The comparison is strict, so a text exactly on the next note's start is left for that
        // note. With notes at 0 and 960 and texts at 0, 480 and 960, the first note takes two
        // texts, joined without a space. The position is kept between calls, so no text is taken
        // twice.
        for (; next < lyrics.size() && lyrics[next].first < clock; ++next) text += lyrics[next].second;
        return text;
    }

    // Leaves the position alone, as it is meant for the last note-on, after which nothing more is
    // drawn.
    juce::String Rest() const {
        juce::String text;
        for (size_t i = next; i < lyrics.size(); ++i) text += lyrics[i].second;
        return text;
    }
};

// isNoteOn is false for velocity 0, so such events count as note ends and not as starts.
int NextNoteOnIndex(const juce::MidiMessageSequence& track, int after) {
    for (int i = after + 1; i < track.getNumEvents(); ++i)
        if (track.getEventPointer(i)->message.isNoteOn()) return i;
    return -1;
}

void ConvertNotes(const juce::MidiMessageSequence& track, const MidiImportOptions& options, LyricQueue& lyrics,
                  MidiImportContext& context) {
    int beyondLastClock = 0;
    int withoutEnd = 0;
    for (int i = 0; i < track.getNumEvents(); ++i) {
        const auto* event = track.getEventPointer(i);
        if (!event->message.isNoteOn()) continue;
        // The link to the note-off exists only if the sequence had its pairs matched, as
        // ReadMidiPreview requests when reading. A note skipped here draws no lyric, so its text
        // stays queued for the next note that has an end.
        if (event->noteOffObject == nullptr) {
            ++withoutEnd;
            continue;
        }
        const int noteNumber = event->message.getNoteNumber();
        const int startClock = MidiTimeToClock(event->message.getTimeStamp(), options.timeFormat);
        // Only counts for the notice. The end is held at the same highest clock, so the note gets
        // no length and AddNote drops it.
        if (startClock >= kMaxMidiClock) ++beyondLastClock;
        // AddNote finds its start among the pending note-ons, so this has to come before it.
        context.AddNoteOn(startClock, noteNumber);
        const int endClock = MidiTimeToClock(event->noteOffObject->message.getTimeStamp(), options.timeFormat);
        const int next = NextNoteOnIndex(track, i);
        const juce::String lyric =
            next >= 0 ? lyrics.TakeBefore(MidiTimeToClock(track.getEventTime(next), options.timeFormat))
                      : lyrics.Rest();
        context.AddNote(endClock, noteNumber, options.voiceLanguage, lyric);
    }
    if (withoutEnd > 0)
        context.notices.add(juce::String(withoutEnd) +
                            (withoutEnd == 1 ? " note of the MIDI track has no end and was left out."
                                             : " notes of the MIDI track have no end and were left out."));
    if (beyondLastClock > 0)
        context.notices.add(juce::String(beyondLastClock) + (beyondLastClock == 1 ? " note begins" : " notes begin") +
                            " past the longest song a track can hold and " +
                            (beyondLastClock == 1 ? "was" : "were") + " left out.");
}

void ConvertTempos(const juce::MidiMessageSequence& tempoEvents, const MidiImportOptions& options,
                   MidiImportContext& context) {
    const TempoTrack::Batch batch(context.tempoTrack);
    for (const auto* event : tempoEvents) {
        const juce::uint8* data = nullptr;
        int length = 0;
        if (!MetaEventData(event->message, kTempoMetaType, kTempoBytes, data, length)) continue;
        // Three bytes, highest first: 07 A1 20 is 500000 microseconds per quarter, 0.5 s, hence
        // 120 bpm. A value of 0 is read as 0.5 s too, which avoids a division by zero.
        const int microseconds = (data[0] << 16) | (data[1] << 8) | data[2];
        const double seconds = microseconds == 0 ? kSecondsPerQuarterForZero : microseconds / kMicrosecondsPerSecond;
        // Two decimals hide the loss from whole microseconds: 461538 works out at 130.00013 and
        // becomes 130.
        const double bpm = std::round(60.0 / seconds * 100.0) / 100.0;
        context.AddTempo(MidiTimeToClock(event->message.getTimeStamp(), options.timeFormat), bpm);
    }
}

void ConvertTimeSignatures(const juce::MidiMessageSequence& timeSignatureEvents, const MidiImportOptions& options,
                           MidiImportContext& context) {
    for (const auto* event : timeSignatureEvents) {
        const juce::uint8* data = nullptr;
        int length = 0;
        if (!MetaEventData(event->message, kTimeSignatureMetaType, kTimeSignatureBytes, data, length)) continue;
        // The second byte is a power of two: 6/8 arrives as 6 and 3, and 1 << 3 is 8. A shift by
        // 31 would no longer fit a positive int.
        if (data[1] > kMaxBeatTypePower) {
            context.notices.add("A time signature with a beat type of 2 to the power " + juce::String(data[1]) +
                                " cannot be used and was left out.");
            continue;
        }
        context.AddTimeSignature(MidiTimeToClock(event->message.getTimeStamp(), options.timeFormat), data[0],
                                 1 << data[1]);
    }
}

}  // namespace

void ConvertMidiTrack(const juce::MidiMessageSequence& track, const juce::MidiMessageSequence& tempoEvents,
                      const juce::MidiMessageSequence& timeSignatureEvents, const MidiImportOptions& options,
                      MidiImportContext& context) {
    context.Reset(options.grid, options.keyRelative, options.defaultLyric);
    LyricQueue lyrics{CollectLyrics(track, options)};
    ConvertNotes(track, options, lyrics, context);
    // Has to follow the last note, because it compares neighbours and may merge them.
    context.FinishNotes();
    // Time signatures first, so that notices of tempos name the right bars.
    ConvertTimeSignatures(timeSignatureEvents, options, context);
    ConvertTempos(tempoEvents, options, context);
}

}  // namespace cantelo
