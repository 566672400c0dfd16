// Score written as engine score calls.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "app/common/CommonUtilities.h"
#include "app/common/LyricNotation.h"
#include "app/common/ScoreIds.h"
#include "app/common/TickTime.h"
#include "app/document/EngineScoreWalk.h"
#include "app/document/EngineWritePoint.h"
#include "app/document/EventProperties.h"
#include "app/document/KeptEngineNotes.h"
#include "app/document/Score.h"
#include "engine/api/INWScore.h"

namespace cantelo {

namespace {

// Counts only a real bool: a property that is absent, or held as a number or as text, reads as
// false.
bool HoldsTrue(const juce::ValueTree& note, const juce::Identifier& property) {
    const juce::var& value = note[property];
    return value.isBool() && static_cast<bool>(value);
}

// A leading hyphen marks a syllable that carries on the word before it. An empty lyric counts as
// starting a word.
bool StartsWord(const juce::String& lyric) {
    return !lyric.startsWithChar('-');
}

// Negative values (only a tree edited behind the tracks' back holds them) reach the
// engine as values it refuses or ignores, never as small valid ones.
uint64_t ToEngine(int value) {
    // The sign is widened along with the value, so -1 becomes 2^64 - 1, far above every code the
    // engine takes.
    return static_cast<uint64_t>(static_cast<int64_t>(value));
}

// Builds the text in a fixed order: phonemes are settled first, then the symbol texts join the
// lyric part, and the marks are converted last. The result depends on nothing but the note and the
// three settings, which is what lets a conversion be kept and used again.
juce::String MakeEngineLyric(const juce::ValueTree& note, const juce::ValueTree& specialSymbols, bool halfWidthMarks,
                             bool lyricOnly) {
    juce::String text = note.getProperty(ScoreIds::Lyric, juce::String()).toString();
    if (lyricOnly) {
        text = SingerConstants::GetLyricPart(text);
    } else {
        // An earlier analysis only fills a gap: phonemes written in the lyric itself win over it.
        const juce::String past = ToTextSafely(note.getProperty(ScoreIds::PastAnalyzedPhoneme, juce::String()));
        if (past.isNotEmpty() && SingerConstants::GetPhonemePart(text).isEmpty())
            text = SingerConstants::MakeLyricWithPhonemes(text, past);
    }
    for (int i = 0; i < specialSymbols.getNumProperties(); ++i) {
        const juce::Identifier symbol = specialSymbols.getPropertyName(i);
        // The property's name doubles as the name of the note's flag, and its value lists the
        // voice's texts for that symbol. Only the first text is used, and an empty list adds
        // nothing. With several flags set, the texts pile up in property order.
        const juce::var& voiceTexts = specialSymbols[symbol];
        if (!HoldsTrue(note, symbol) || !voiceTexts.isArray()) continue;
        const juce::String suffix = voiceTexts.size() > 0 ? ToTextSafely(voiceTexts[0]) : juce::String();
        text = SingerConstants::ReplaceLyricPart(text, SingerConstants::GetLyricPart(text) + suffix);
    }
    // Comes last so that marks brought in by the symbol texts are converted too.
    return halfWidthMarks ? CommonUtilities::ConvertLyricMarksToHalfWidth(text) : text;
}

// A note that both ends one slur and starts another has no code of its own here: the two flags
// cancel out and it is written as no slur.
uint64_t SlurCode(const juce::ValueTree& note) {
    const bool start = HoldsTrue(note, ScoreIds::SlurStart);
    const bool stop = HoldsTrue(note, ScoreIds::SlurStop);
    if (start && !stop) return nwsinger2::kNWSlurStart;
    if (stop && !start) return nwsinger2::kNWSlurStop;
    return nwsinger2::kNWSlurNone;
}

// True for anything in the lyric beyond its lyric part, and also for a stored analysis, even when
// lyricOnly would keep both from being written.
bool HasOwnPhonemes(const juce::ValueTree& note) {
    const juce::String lyric = note.getProperty(ScoreIds::Lyric, juce::String()).toString();
    if (SingerConstants::GetLyricPart(lyric) != lyric) return true;
    return ToTextSafely(note.getProperty(ScoreIds::PastAnalyzedPhoneme, juce::String())).isNotEmpty();
}

}  // namespace

// Reads no neighbouring note, so a change to one note leaves the conversions of the others valid.
// What depends on the next note, the syllabic code, is worked out during the walk from startsWord.
KeptEngineNotes::Converted Score::ConvertForEngine(const juce::ValueTree& note, const juce::ValueTree& specialSymbols,
                                                   bool halfWidthMarks, bool lyricOnly) {
    KeptEngineNotes::Converted c;
    c.clock = static_cast<int>(note[ScoreIds::Clock]);
    c.duration = static_cast<int>(note[ScoreIds::Duration]);
    c.lyric = MakeEngineLyric(note, specialSymbols, halfWidthMarks, lyricOnly).toStdString();
    c.startsWord = StartsWord(note[ScoreIds::Lyric].toString());
    c.ownPhonemes = HasOwnPhonemes(note);
    c.noteNumber = ToEngine(CommonUtilities::GetNoteNumber(note));
    c.accent = HoldsTrue(note, ScoreIds::Accent);
    c.staccato = HoldsTrue(note, ScoreIds::Staccato);
    c.slur = SlurCode(note);
    c.breath = HoldsTrue(note, ScoreIds::Breath);
    c.language = ToEngine(ToIntSafely(note.getProperty(ScoreIds::NoteLanguage, 0)));
    return c;
}

namespace {

// The last event of the track at clock, or none. Clocks are asked for in rising order:
// the cursor steps past every event at or before the clock asked, so a whole walk
// reads each track once.
juce::ValueTree EventAtClock(const EventTrack& track, int clock, int& cursor) {
    // With events at 0, 480, 480 and 960, asking for 480 moves the cursor to 3 and gives the
    // second event at 480. Asking for 700 then leaves the cursor at 3 and gives none, since 480 is
    // not 700. The track has to be sorted by clock.
    const int count = track.tree.getNumChildren();
    while (cursor < count && ToIntSafely(track.tree.getChild(cursor)[ScoreIds::Clock]) <= clock) ++cursor;
    if (cursor == 0) return {};
    juce::ValueTree event = track.tree.getChild(cursor - 1);
    return ToIntSafely(event[ScoreIds::Clock]) == clock ? event : juce::ValueTree();
}

}  // namespace

// Only appends: sorting and dropping repeated clocks is left to the caller, which can gather
// several tracks into one list.
void Score::CollectMarkClocks(const EventTrack& track, std::vector<int>& markClocks) {
    for (const auto& event : track.tree) {
        if (event[ScoreIds::Clock].isInt()) markClocks.push_back(event[ScoreIds::Clock]);
    }
}

// Writes the marks standing at clock, then moves clock on to the next mark. The list is used up
// from its back, so it must run from the latest clock to the earliest without repeats: with {960,
// 480, 0} and clock 0, the 0 is taken off and clock becomes 480. On a refusal it returns at once,
// with clock and the list untouched but some cursors already moved.
bool Score::WriteMarksAt(nwsinger2::INWScore& target, int& clock, std::vector<int>& markClocks,
                         MarkCursors& cursors) const {
    // Each track has its own cursor because their events stand at different clocks. A tempo that
    // is not held as a double is skipped, not refused.
    const auto tempo = EventAtClock(*tempoTrack, clock, cursors.tempo);
    if (tempo.isValid() && tempo[ScoreIds::Tempo].isDouble() &&
        target.AddTempoMark(static_cast<double>(tempo[ScoreIds::Tempo])) != 0)
        return false;
    const auto time = EventAtClock(*timeSignatureTrack, clock, cursors.timeSignature);
    if (time.isValid() && time[ScoreIds::Beats].isInt() && time[ScoreIds::BeatType].isInt() &&
        target.AddBeatMark(ToEngine(time[ScoreIds::Beats]), ToEngine(time[ScoreIds::BeatType])) != 0)
        return false;
    // The fifths stay signed, since flat keys count below zero; only the mode goes through
    // ToEngine.
    const auto key = EventAtClock(*keyTrack, clock, cursors.key);
    if (key.isValid() && target.AddKeyMark(ToEngine(key[ScoreIds::Mode]), static_cast<int>(key[ScoreIds::Fifths])) != 0)
        return false;
    const auto dynamics = EventAtClock(dynamicsTrack, clock, cursors.dynamics);
    if (dynamics.isValid() && target.AddDynamicsMark(ToEngine(dynamics[ScoreIds::Value])) != 0) return false;

    // The clock need not be in the list, as when a walk starts at 0 with no mark there, so it is
    // taken off only if it matches. After the last mark, clock keeps its value.
    if (!markClocks.empty() && markClocks.back() == clock) markClocks.pop_back();
    if (!markClocks.empty()) clock = markClocks.back();
    return true;
}

// Reads the notes themselves, so it needs no earlier write; a track without notes gives false.
bool Score::HasNotePhonemes() const {
    for (const auto& note : noteTrack.tree)
        if (HasOwnPhonemes(note)) return true;
    return false;
}

// A note whose lyric holds no opening bracket and that keeps no earlier analysis is
// written the same with lyricOnly as without, and with no bracket, unless a voice's
// symbol text brings one in: only the other notes are written both ways and compared.
bool Score::NotePhonemesEndTheirLyrics(const juce::ValueTree& specialSymbols, bool halfWidthMarks) const {
    // Looks only at each symbol's first text, the one MakeEngineLyric would append.
    bool symbolsHoldBrackets = false;
    for (int i = 0; i < specialSymbols.getNumProperties(); ++i) {
        const juce::var& voiceTexts = specialSymbols[specialSymbols.getPropertyName(i)];
        if (voiceTexts.isArray() && voiceTexts.size() > 0 && ToTextSafely(voiceTexts[0]).containsAnyOf("[]"))
            symbolsHoldBrackets = true;
    }
    for (const auto& note : noteTrack.tree) {
        if (!symbolsHoldBrackets && !note.getProperty(ScoreIds::Lyric, juce::String()).toString().containsChar('[') &&
            ToTextSafely(note.getProperty(ScoreIds::PastAnalyzedPhoneme, juce::String())).isEmpty())
            continue;
        const juce::String alone = MakeEngineLyric(note, specialSymbols, halfWidthMarks, true);
        const juce::String full = MakeEngineLyric(note, specialSymbols, halfWidthMarks, false);
        // The full text must be the lyric alone followed by nothing or by one bracketed group that
        // closes at the very end. For "la" and "la[l a]" the rest is "[l a]", whose first ']' is
        // at 4, its last place, so it passes. For "la[l][a]" the first ']' is at 2 of 6
        // characters, so it fails.
        if (alone.containsChar('[') || !full.startsWith(alone)) return false;
        const juce::String brackets = full.substring(alone.length());
        if (brackets.isNotEmpty() &&
            (!brackets.startsWithChar('[') || brackets.indexOfChar(']') != brackets.length() - 1))
            return false;
    }
    return true;
}

// Every note's conversion, taken from the kept write where it still holds: into kept,
// or without one into own.
const std::vector<KeptEngineNotes::Converted>& Score::ConvertNotes(const juce::ValueTree& specialSymbols,
                                                                   bool halfWidthMarks, bool lyricOnly,
                                                                   KeptEngineNotes* kept,
                                                                   std::vector<KeptEngineNotes::Converted>& own) const {
    const int noteCount = noteTrack.GetNumEvents();
    // Conversions made under other settings are all made anew, though the notes may be the same.
    const bool reuses = kept != nullptr && kept->Fits(specialSymbols, halfWidthMarks, lyricOnly);
    std::vector<KeptEngineNotes::Converted> converted;
    converted.reserve(static_cast<size_t>(noteCount));
    std::vector<juce::ValueTree> notes;
    if (kept != nullptr) notes.reserve(static_cast<size_t>(noteCount));
    size_t ownPhonemeNotes = 0;
    size_t conversions = 0;
    // The kept conversions are moved into the new list, which replaces them: until it
    // does, nothing is kept.
    if (kept != nullptr) kept->held = false;
    for (int i = 0; i < noteCount; ++i) {
        const juce::ValueTree note = noteTrack.tree.getChild(i);
        // A conversion found is moved out, so it can serve one note only. The count takes in just
        // those made afresh.
        KeptEngineNotes::Converted* from = reuses ? kept->Find(i, noteCount, note) : nullptr;
        if (from == nullptr) ++conversions;
        converted.push_back(from != nullptr ? std::move(*from)
                                            : ConvertForEngine(note, specialSymbols, halfWidthMarks, lyricOnly));
        if (converted.back().ownPhonemes) ++ownPhonemeNotes;
        if (kept != nullptr) notes.push_back(note);
    }
    // The new lists now describe the notes as they stand, so the record of changes starts again
    // from empty, and the settings are stored for the next comparison.
    if (kept != nullptr) {
        kept->held = true;
        kept->changes.Clear();
        kept->ownPhonemeNotes = ownPhonemeNotes;
        kept->lastConversions = conversions;
        // A ValueTree is a handle to shared data: without the copy, a later edit of the caller's
        // symbols would change the kept ones as well, and the two would still look equal.
        kept->symbols = specialSymbols.createCopy();
        kept->halfWidth = halfWidthMarks;
        kept->lyricAlone = lyricOnly;
        kept->notes = std::move(notes);
        kept->converted.swap(converted);
        return kept->converted;
    }
    own.swap(converted);
    return own;
}

// With kept, every point the walk passes is kept beside the notes' conversions, for a
// later write of the notes that changed.
bool Score::WriteToEngineScore(nwsinger2::INWScore& target, const juce::ValueTree& specialSymbols, bool halfWidthMarks,
                               bool lyricOnly, KeptEngineNotes* kept) const {
    // Converts all notes first and then walks them in order, so the walk can look at a neighbour's
    // conversion while it writes a note.
    EngineScoreWalk walk(*this, target);
    // A kept write of other notes than these keeps nothing of them.
    KeptEngineNotes* keeps = kept != nullptr && kept->changes.Tree() == noteTrack.tree ? kept : nullptr;
    if (kept != nullptr && (keeps == nullptr || !walk.HasMarks())) kept->Forget();
    // Without marks no note is written, and that counts as success. The kept write has been
    // forgotten by then, so no later write resumes from it.
    if (!walk.HasMarks()) return true;

    const size_t noteCount = static_cast<size_t>(noteTrack.GetNumEvents());
    std::vector<KeptEngineNotes::Converted> own;
    const std::vector<KeptEngineNotes::Converted>& notes =
        ConvertNotes(specialSymbols, halfWidthMarks, lyricOnly, keeps, own);
    std::vector<EngineWritePoint> points;
    if (keeps != nullptr) {
        // The old points go before the first call, so a write that is refused halfway does not
        // leave them beside the new conversions.
        keeps->points.clear();
        // One more than the notes: three notes give four points, the last being where the end is
        // written.
        points.reserve(noteCount + 1);
    }
    for (size_t i = 0; i < noteCount; ++i) {
        // Taken before the note is written, so a walk resumed at point i writes note i next.
        if (keeps != nullptr) points.push_back(walk.Here());
        if (!walk.WriteNote(notes, i)) return false;
    }
    if (keeps != nullptr) points.push_back(walk.Here());
    if (!walk.WriteEnd()) return false;
    // The points are handed over only once the whole write has succeeded. The event count is read
    // after WriteEnd and so includes what the end added.
    if (keeps != nullptr) keeps->KeepWalk(*this, std::move(points), walk.Here().events);
    return true;
}

}  // namespace cantelo
