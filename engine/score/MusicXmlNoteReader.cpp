/*
 * Turns note, backup and forward elements into one line of notes for the measure being read. Two
 * marks in the context carry this: position, where the document stands within the measure, and
 * voiceEnd, how far the read voice is already filled. A note's timing is read first and decides
 * whether the note is skipped, only moves the position, is shortened or becomes a rest; only then
 * are pitch, ties, slurs and lyrics gathered. Calls must follow document order, because each one
 * starts from the marks the one before left.
 */
#include "engine/score/MusicXmlNoteReader.h"

#include <stdexcept>
#include <string>

#include "engine/core/Languages.h"
#include "engine/score/ScoreNote.h"
#include "engine/score/StringToNumber.h"

namespace nwsinger2 {

namespace {

// Starts from C4 without alteration, so a missing child, or an empty alter or octave, keeps that
// default.
void ReadPitch(const XmlData& element, ScoreNote& note) {
    std::string step = "C";
    int32_t octave = 4;
    int32_t alter = 0;
    for (const auto& child : element.GetChildren()) {
        if (HasName(*child, "step")) {
            step = child->GetText();
        } else if (HasName(*child, "alter") && !child->GetText().empty()) {
            alter = StringToInt(child->GetText());
        } else if (HasName(*child, "octave") && !child->GetText().empty()) {
            octave = StringToInt(child->GetText());
        }
    }
    try {
        note.pitch.Set(step, octave, alter);
    } catch (const std::runtime_error&) {
        // A pitch that Set refuses becomes a rest, which still keeps the note's duration in the
        // line. The caller has to clear rest before this call, not after it, or this result would
        // be lost.
        note.rest = true;
    }
}

// Flags are only ever set here, never cleared: a note in the middle of a tied chain has one stop
// and one start element and ends up with both. A tie and a tied element naming the same end do no
// harm together.
void ReadTie(const XmlData& element, ScoreNote& note) {
    const std::string type = LowerAttribute(element, "type");
    if (type == "start") note.tieStart = true;
    if (type == "stop") note.tieStop = true;
}

void ReadSlur(const XmlData& element, ScoreNote& note) {
    const std::string type = LowerAttribute(element, "type");
    const int32_t number = StringToInt(element.GetAttribute("number"));
    // Other types, such as continue, leave the note as it is.
    if (type == "start") {
        note.slurNumbers.Start(number);
        note.slurStart = true;
    } else if (type == "stop") {
        note.slurNumbers.Stop(number);
        note.slurStop = true;
    }
}

void ReadNotations(const XmlData& element, ScoreNote& note) {
    for (const auto& child : element.GetChildren()) {
        if (HasName(*child, "tie") || HasName(*child, "tied")) {
            ReadTie(*child, note);
        } else if (HasName(*child, "slur")) {
            ReadSlur(*child, note);
        } else if (HasName(*child, "articulations")) {
            for (const auto& mark : child->GetChildren()) {
                if (HasName(*mark, "breath-mark")) note.breath = true;
                if (HasName(*mark, "accent")) note.accent = true;
                if (HasName(*mark, "staccato")) note.staccato = true;
            }
        } else if (HasName(*child, "technical")) {
            for (const auto& mark : child->GetChildren()) {
                // An up-bow counts as a breath, just like a breath-mark.
                if (HasName(*mark, "up-bow")) note.breath = true;
            }
        }
    }
}

// Every lyric line of a note adds to one lyric.
void ReadLyric(const XmlData& element, ScoreNote& note) {
    for (const auto& child : element.GetChildren()) {
        if (HasName(*child, "syllabic")) {
            // A syllabic that Set refuses is passed over, so one odd value does not stop the whole
            // read.
            try {
                note.syllabic.Set(child->GetText());
            } catch (const std::runtime_error&) {
            }
        } else if (HasName(*child, "text")) {
            // Texts are joined without a separator: lines "la" and "lo" give "lalo".
            note.lyric += child->GetText();
            const int32_t language = GetLanguageId(child->GetAttribute("xml:lang"));
            // Id 0 is taken as no language, so a text without a usable tag does not erase what an
            // earlier text gave.
            if (language != 0) note.language = static_cast<uint32_t>(language);
        }
    }
}

// What decides whether and where a note is read, looked at before the rest.
struct NoteTiming {
    bool chord = false;
    bool grace = false;
    bool cue = false;
    std::string voice;
    uint64_t duration = 0;
};

// A missing duration stays 0 and a missing voice stays empty; if a child is repeated, the last one
// counts.
NoteTiming ReadNoteTiming(const XmlData& element) {
    NoteTiming timing;
    for (const auto& child : element.GetChildren()) {
        if (HasName(*child, "chord")) {
            timing.chord = true;
        } else if (HasName(*child, "grace")) {
            timing.grace = true;
        } else if (HasName(*child, "cue")) {
            timing.cue = true;
        } else if (HasName(*child, "voice")) {
            timing.voice = child->GetText();
        } else if (HasName(*child, "duration")) {
            timing.duration = ReadUnsigned(child->GetText());
        }
    }
    return timing;
}

// Voice and duration of a backup or forward element.
NoteTiming ReadMove(const XmlData& element) {
    NoteTiming move;
    for (const auto& child : element.GetChildren()) {
        if (HasName(*child, "duration")) move.duration = ReadUnsigned(child->GetText());
        if (HasName(*child, "voice")) move.voice = child->GetText();
    }
    return move;
}

}  // namespace

void ReadMusicXmlNote(const XmlData& element, XmlContainer& context) {
    const NoteTiming timing = ReadNoteTiming(element);
    // A grace note takes no time and the further notes of a chord sound with
    // its first one: one line of notes keeps neither.
    if (timing.grace || timing.chord) return;
    uint64_t ticks = context.ToTicks(timing.duration);
    if (!context.IsReadVoice(timing.voice)) {
        // Another voice's note adds no sound, but the position must pass over it, because a
        // following backup counts from its end.
        context.position = XmlContainer::AddTicks(context.position, ticks);
        return;
    }
    // A note of the read voice after a backup may start inside the voice's
    // last note: only the part after it is kept.
    if (context.position < context.voiceEnd) {
        // With voiceEnd 960, position 480 and 960 ticks, 480 are hidden: the position goes to 1440
        // and the last 480 ticks are kept. The position moves by the full length, before ticks is
        // shortened. A note that ends at or before voiceEnd adds nothing.
        const uint64_t hidden = context.voiceEnd - context.position;
        context.position = XmlContainer::AddTicks(context.position, ticks);
        if (ticks <= hidden) return;
        ticks -= hidden;
    } else {
        // The gap before the note is closed first, so the note is appended at its own start and
        // not at the old end of the voice.
        context.FillReadVoiceTo(context.position);
        context.position = XmlContainer::AddTicks(context.position, ticks);
    }
    // A cue note shows another part's line and is not sung.
    if (timing.cue) {
        context.FillReadVoiceTo(XmlContainer::AddTicks(context.voiceEnd, ticks));
        return;
    }

    ScoreNote note;
    // A note without a syllabic of its own continues an open word, else it stands alone. A lyric
    // read below can replace this.
    note.syllabic = context.inWord ? ScoreSyllabic::kMiddle : ScoreSyllabic::kSingle;
    for (const auto& child : element.GetChildren()) {
        if (HasName(*child, "pitch")) {
            // A pitch clears the rest flag first, because ReadPitch may set it again.
            note.rest = false;
            ReadPitch(*child, note);
        } else if (HasName(*child, "rest")) {
            note.rest = true;
        } else if (HasName(*child, "lyric")) {
            ReadLyric(*child, note);
        } else if (HasName(*child, "tie")) {
            ReadTie(*child, note);
        } else if (HasName(*child, "slur")) {
            ReadSlur(*child, note);
        } else if (HasName(*child, "notations")) {
            ReadNotations(*child, note);
        }
    }
    // Carried to the next note, also over a bar line: after a begin, notes without a syllabic stay
    // middle until an end or single closes the word.
    context.inWord = note.syllabic == ScoreSyllabic::kBegin || note.syllabic == ScoreSyllabic::kMiddle;
    note.duration = ticks;
    context.measure.AddNote(note);
    // Moves by the kept ticks only, as the hidden part was already counted.
    context.voiceEnd = XmlContainer::AddTicks(context.voiceEnd, ticks);
}

void ReadMusicXmlBackup(const XmlData& element, XmlContainer& context) {
    const uint64_t ticks = context.ToTicks(ReadMove(element).duration);
    // The position is unsigned, so a backup of 960 from 480 must stop at 0 instead of wrapping.
    // voiceEnd stays where it is, which is how a later note finds out that it overlaps.
    context.position = ticks < context.position ? context.position - ticks : 0;
}

// A forward in the read voice is a rest there; in another voice it only
// moves the position.
void ReadMusicXmlForward(const XmlData& element, XmlContainer& context) {
    const NoteTiming move = ReadMove(element);
    const uint64_t ticks = context.ToTicks(move.duration);
    const bool readVoice = context.IsReadVoice(move.voice);
    context.position = XmlContainer::AddTicks(context.position, ticks);
    if (readVoice) context.FillReadVoiceTo(context.position);
}

}  // namespace nwsinger2
