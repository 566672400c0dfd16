/*
 * Turns the fuzzer's bytes into a song tree, loads it into a score and traps wherever a promise is
 * broken. MakeSong builds the tree through MakeEvent and MakeValue; the entry point then checks
 * load, undo and redo, applies an analysis, and saves and reloads. A last loop edits the score
 * round by round and keeps one engine score up to date by replacing spans, comparing it through
 * CallTexts with one written whole. The helpers draw from a shared provider, so adding or moving a
 * read changes what a given input means.
 */
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "app/common/ScoreIds.h"
#include "app/common/TextFromBytes.h"
#include "app/document/EngineWritePoint.h"
#include "app/document/KeptEngineNotes.h"
#include "app/document/Score.h"
#include "app/document/fuzz/ScoreChecks.h"
#include "engine/api/NWScore.h"

// Any tree a saved song may hold, loaded into a score, then any analysis results
// applied: the tracks keep only events they accept, in clock order; undoing and
// redoing the load give each score back; the score saves as a tree that loads
// back to the same score; and writing it to the engine's score does not fail in
// any other way than a refusal. After any edits of the notes' tree, the changed
// notes written over the engine score a kept write made leave it as a whole write
// of the edited score makes it.

namespace cantelo {

namespace {

constexpr int kMostChildren = 6;
// Caps the events of one track and also the entries of one analysis.
constexpr int kMostEvents = 48;
constexpr int kMostProperties = 14;
constexpr int kMostTextBytes = 24;

// The list holds pointers, so the returned reference is to the named identifier itself and
// outlives the list. The list must not be empty: its size less one would wrap around to a huge
// upper bound.
const juce::Identifier& Pick(FuzzedDataProvider& input, std::initializer_list<const juce::Identifier*> names) {
    const size_t at = input.ConsumeIntegralInRange<size_t>(0, names.size() - 1);
    return **(names.begin() + at);
}

const juce::Identifier kOther{"Other"};

// Any kind of value can land on any property, so a clock may arrive as a text, an array or a truth
// value. The default case gives a void value.
juce::var MakeValue(FuzzedDataProvider& input) {
    switch (input.ConsumeIntegralInRange(0, 7)) {
        case 0: return ConsumeBiased(input, -2, 4000);
        case 1: return static_cast<juce::int64>(input.ConsumeIntegral<int64_t>());
        case 2: return input.ConsumeFloatingPointInRange(0.0, 500.0);
        case 3: {
            // The provider's own floating-point draw is always finite, so not-a-number and
            // infinity have to be listed. The last entry is drawn while the array is built, so it
            // uses up input whichever entry is picked.
            const double special[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                      -1.0e300, 1.0e300, input.ConsumeFloatingPoint<double>()};
            return special[input.ConsumeIntegralInRange<size_t>(0, std::size(special) - 1)];
        }
        case 4: return input.ConsumeBool();
        case 5: {
            // Any bytes, as the reader of saved trees must hand them on.
            return TextFromBytes(input.ConsumeRandomLengthString(kMostTextBytes));
        }
        case 6: return juce::Array<juce::var>{input.ConsumeIntegral<int>(), juce::String("x")};
        default: return {};
    }
}

// Type and properties are drawn independently, so a note may lack its clock or carry a tempo. A
// name drawn twice overwrites its earlier value, so 14 draws can leave fewer than 14 properties.
juce::ValueTree MakeEvent(FuzzedDataProvider& input) {
    using namespace ScoreIds;
    juce::ValueTree event(Pick(input, {&Sound, &Time, &Key, &Dynamics, &Note, &kOther}));
    const int properties = input.ConsumeIntegralInRange(0, kMostProperties);
    // A provider that has run out keeps handing back the smallest value of a range; stopping here
    // avoids padding the tree with draws that hold nothing new.
    for (int i = 0; i < properties && input.remaining_bytes() > 0; ++i) {
        const juce::Identifier& name = Pick(input, {&Clock,    &Duration,     &PitchStep,      &PitchOctave,
                                                    &Lyric,    &Syllabic,     &Accent,         &Staccato,
                                                    &Breath,   &NoteLanguage, &SlurStart,      &SlurStop,
                                                    &DoReMi,   &Phoneme,      &DefaultPhoneme, &PastAnalyzedPhoneme,
                                                    &Value,    &Fifths,       &Mode,           &Beats,
                                                    &BeatType, &Tempo,        &kOther});
        event.setProperty(name, MakeValue(input), nullptr);
    }
    return event;
}

juce::ValueTree MakeSong(FuzzedDataProvider& input) {
    using namespace ScoreIds;
    // One value in sixteen gives the root a type other than Song, so that loading a tree that is
    // no song is tried too. An exhausted input draws 0 and lands here as well.
    juce::ValueTree song(input.ConsumeIntegralInRange(0, 15) == 0 ? kOther : Song);
    const int children = input.ConsumeIntegralInRange(0, kMostChildren);
    for (int i = 0; i < children && input.remaining_bytes() > 0; ++i) {
        // The same track type may come up twice or not at all, and its events are not matched to
        // it, so a key event can sit in the tempo track.
        juce::ValueTree child(Pick(input, {&Tempo, &Beat, &ScoreIds::Score, &kOther}));
        if (input.ConsumeBool()) child.setProperty(PhonemeSeparatedBySyllable, MakeValue(input), nullptr);
        const int events = input.ConsumeIntegralInRange(0, kMostEvents);
        for (int j = 0; j < events && input.remaining_bytes() > 0; ++j) child.appendChild(MakeEvent(input), nullptr);
        song.appendChild(child, nullptr);
    }
    return song;
}

// What an analysis of the notes hands back: phonemes with their positions in note
// and syllable, and languages, the vectors sometimes of unequal length.
void ApplyAnalysis(FuzzedDataProvider& input, Score& score) {
    const size_t count = input.ConsumeIntegralInRange<size_t>(0, kMostEvents);
    std::vector<std::string> phonemes;
    std::vector<uint64_t> inNote;
    std::vector<uint64_t> inSyllable;
    std::vector<uint64_t> languages;
    const char* const common[] = {"a", "k", "sil", "pau", "br"};
    for (size_t i = 0; i < count && input.remaining_bytes() > 0; ++i) {
        // Half of the phonemes come from a short list of ordinary ones, as random bytes would
        // rarely spell them; the others are any bytes.
        phonemes.push_back(input.ConsumeBool() ? common[input.ConsumeIntegralInRange<size_t>(0, std::size(common) - 1)]
                                               : input.ConsumeRandomLengthString(kMostTextBytes));
        inNote.push_back(ConsumeBiased<uint64_t>(input, 0, 3));
        inSyllable.push_back(ConsumeBiased<uint64_t>(input, 0, 3));
        languages.push_back(ConsumeBiased<uint64_t>(input, 0, 8));
    }
    // Leaves the languages one entry shorter than the phonemes and positions: with 5 phonemes, 4
    // languages. An empty vector has nothing to take off.
    if (input.ConsumeIntegralInRange(0, 7) == 0 && !languages.empty()) languages.pop_back();
    // The same vectors go in first as two separate steps, phonemes and then languages, and then
    // through the call that takes both, so each way in meets the uneven lengths.
    score.ApplyAnalyzedPhonemes(phonemes, inNote, inSyllable, input.ConsumeBool());
    score.ApplyAnalyzedNoteLanguages(languages, inNote, phonemes, input.ConsumeIntegralInRange(0, 8));
    score.ApplyAnalysis(phonemes, inNote, inSyllable, languages, input.ConsumeIntegralInRange(0, 8),
                        input.ConsumeBool());
    score.ClearPastAnalyzedPhonemes(input.ConsumeBool());
    score.SetDefaultNoteLanguage(input.ConsumeIntegralInRange(0, 8));
}

// Every call an engine score receives, as text.
class CallTexts : public nwsinger2::INWScore {
public:
    int AddKeyMark(uint64_t mode, int32_t fifths) override { return Log("key", mode, fifths); }
    int AddBeatMark(uint64_t beats, uint64_t beatType) override { return Log("beat", beats, beatType); }
    // Tempos are compared in whole thousandths: 120.5 is logged as 120500, and a smaller
    // difference between two scores goes unseen.
    int AddTempoMark(double tempo) override { return Log("tempo", static_cast<uint64_t>(tempo * 1000.0), 0); }
    int AddDynamicsMark(uint64_t dynamics) override { return Log("dynamics", dynamics, 0); }
    int AddWedgeMark(uint64_t wedge) override { return Log("wedge", wedge, 0); }
    int AddNote(uint64_t duration, const std::string& lyric, uint64_t noteNumber, bool accent, bool staccato,
                uint64_t tie, uint64_t slur, uint64_t syllabic, bool breath, uint64_t language) override {
        // Packs the flags and small numbers into one value without overlap as long as tie and slur
        // stay below 4 and syllabic below 8. Accent, breath, tie 1, syllabic 2 and language 1 give
        // 1 + 4 + 8 + 256 + 1024 = 1293.
        return Log("note " + lyric, duration, noteNumber,
                   (accent ? 1 : 0) + (staccato ? 2 : 0) + (breath ? 4 : 0) + 8 * tie + 32 * slur + 128 * syllabic +
                       1024 * language);
    }
    int AddRest(uint64_t duration) override { return Log("rest", duration, 0); }

    std::vector<std::string> texts;

private:
    int Log(const std::string& name, uint64_t a, uint64_t b, uint64_t c = 0) {
        texts.push_back(name + " " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
        // Zero accepts the call. TextsOf traps on any other result of the copy, so a refusal from
        // here would look like a broken score.
        return 0;
    }
};

std::vector<std::string> TextsOf(const nwsinger2::NWScore& score) {
    CallTexts texts;
    if (score.CopyTo(texts) != 0) __builtin_trap();
    return texts.texts;
}

// Notes changed, taken out and added as the app's edits leave them: a note added
// through the track, clocks and lengths, texts, numbers and flags written on a note.
// A mark added or gone through its track, or moved or given another value behind the
// track's back.
void EditMarks(FuzzedDataProvider& input, Score& score) {
    EventTrack* const tracks[] = {score.keyTrack, score.tempoTrack, &score.dynamicsTrack, score.timeSignatureTrack};
    EventTrack& track = *tracks[input.ConsumeIntegralInRange<size_t>(0, std::size(tracks) - 1)];
    const int marks = track.tree.getNumChildren();
    // An empty track has no mark to copy, move or remove, and the draw below would get the
    // backward range 0 to -1.
    if (marks == 0) return;
    const int at = input.ConsumeIntegralInRange(0, marks - 1);
    switch (input.ConsumeIntegralInRange(0, 3)) {
        case 0: track.Remove(at, nullptr); break;
        case 1: {
            // A ValueTree is a handle to shared data, so without the copy the new clock would move
            // the existing mark instead of making a second one.
            juce::ValueTree mark = track.tree.getChild(at).createCopy();
            mark.setProperty(ScoreIds::Clock, ConsumeBiased(input, 0, 8000), nullptr);
            track.Add(mark, nullptr);
            break;
        }
        // Written straight to the tree, past the track's Add, so the mark may end up with a
        // negative clock or out of clock order.
        case 2: track.tree.getChild(at).setProperty(ScoreIds::Clock, ConsumeBiased(input, -2, 8000), nullptr); break;
        default: {
            const juce::Identifier& name =
                Pick(input, {&ScoreIds::Fifths, &ScoreIds::Mode, &ScoreIds::Tempo, &ScoreIds::Value});
            // A tempo gets a fractional number and the other names a whole one. The name is drawn
            // without regard to the track, so a key mark may gain a tempo.
            if (name == ScoreIds::Tempo)
                track.tree.getChild(at).setProperty(name, input.ConsumeFloatingPointInRange(20.0, 300.0), nullptr);
            else
                track.tree.getChild(at).setProperty(name, input.ConsumeIntegralInRange(-8, 12), nullptr);
            break;
        }
    }
}

void EditNotes(FuzzedDataProvider& input, Score& score) {
    juce::ValueTree& notes = score.noteTrack.tree;
    const int edits = input.ConsumeIntegralInRange(0, 8);
    for (int e = 0; e < edits && input.remaining_bytes() > 0; ++e) {
        const int count = notes.getNumChildren();
        // Count and position are taken anew for each edit because the one before may have added or
        // removed a note. With no notes the position is a filler, and the cases that use it check
        // the count first.
        const int at = count > 0 ? input.ConsumeIntegralInRange(0, count - 1) : 0;
        switch (input.ConsumeIntegralInRange(0, 4)) {
            case 0:
                if (count > 0) notes.removeChild(at, nullptr);
                break;
            case 4:
                // TextsOf covers marks as well as notes, so a mark edited between two writes must
                // show up in the kept engine score or make the span write refuse.
                EditMarks(input, score);
                break;
            case 1: {
                const char* const lyrics[] = {"a", "-a", "ka[k,a]", "", "-"};
                // Half of the draws for clock and length ignore the given range, so the track may
                // be offered negative or huge values.
                score.noteTrack.Add(
                    NoteTrack::MakeEvent(ConsumeBiased(input, 0, 8000), ConsumeBiased(input, 1, 2000),
                                         lyrics[input.ConsumeIntegralInRange<size_t>(0, std::size(lyrics) - 1)],
                                         input.ConsumeIntegralInRange(40, 80), 0, 3, input.ConsumeBool(), false, false,
                                         1, false),
                    nullptr);
                break;
            }
            case 2:
                // Moves or resizes the note behind the track's back: it keeps its place among the
                // children, so the clocks may no longer rise.
                if (count > 0)
                    notes.getChild(at).setProperty(input.ConsumeBool() ? ScoreIds::Clock : ScoreIds::Duration,
                                                   ConsumeBiased(input, -2, 4000), nullptr);
                break;
            default:
                if (count > 0) {
                    // The handle shares the note's data, so the properties set below change the
                    // score itself.
                    juce::ValueTree note = notes.getChild(at);
                    switch (input.ConsumeIntegralInRange(0, 3)) {
                        case 0:
                            note.setProperty(input.ConsumeBool() ? ScoreIds::Lyric : ScoreIds::PastAnalyzedPhoneme,
                                             TextFromBytes(input.ConsumeRandomLengthString(kMostTextBytes)), nullptr);
                            break;
                        case 1:
                            note.setProperty(input.ConsumeBool() ? ScoreIds::PitchOctave : ScoreIds::NoteLanguage,
                                             ConsumeBiased(input, -2, 12), nullptr);
                            break;
                        // Takes two of the four draws, 2 and 3, so flags are changed as often as
                        // texts and numbers together.
                        default:
                            note.setProperty(Pick(input, {&ScoreIds::Accent, &ScoreIds::Staccato, &ScoreIds::Breath,
                                                          &ScoreIds::SlurStart, &ScoreIds::SlurStop}),
                                             input.ConsumeBool(), nullptr);
                            break;
                    }
                }
                break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const bool skipTempo = input.ConsumeBool();
    const bool skipBeatAndKey = input.ConsumeBool();
    const bool halfWidthMarks = input.ConsumeBool();
    const bool lyricOnly = input.ConsumeBool();
    juce::ValueTree song = MakeSong(input);

    Score score(nullptr, nullptr, nullptr);
    // Taken before the load, as the state that one undo has to bring back. The load must therefore
    // not be spread over several undo steps.
    const juce::MemoryBlock before = BytesOf(score.CreateSongTree());
    juce::UndoManager undoManager;
    score.LoadFromSong(song, &undoManager, skipTempo, skipBeatAndKey);
    if (!ScoreIsSound(score)) __builtin_trap();
    const juce::MemoryBlock loaded = BytesOf(score.CreateSongTree());
    undoManager.undo();
    if (BytesOf(score.CreateSongTree()) != before) __builtin_trap();
    undoManager.redo();
    if (BytesOf(score.CreateSongTree()) != loaded) __builtin_trap();

    ApplyAnalysis(input, score);
    if (!ScoreIsSound(score)) __builtin_trap();
    // The result is dropped: the call only has to cope with whatever clocks and lengths the load
    // let through.
    score.GetEndClock();

    juce::ValueTree saved = score.CreateSongTree();
    Score reloaded(nullptr, nullptr, nullptr);
    // Both skip flags are off, whatever the first load used, because the reloaded score has to
    // match the saved tree in full.
    reloaded.LoadFromSong(saved, nullptr, false, false);
    if (BytesOf(reloaded.CreateSongTree()) != BytesOf(saved)) __builtin_trap();

    juce::ValueTree specialSymbols("SpecialSymbol");
    specialSymbols.setProperty(ScoreIds::Accent, juce::Array<juce::var>{"!"}, nullptr);
    nwsinger2::NWScore engineScore;
    // The result is ignored because a refusal is allowed here; the kept write further down is the
    // one whose success matters.
    score.WriteToEngineScore(engineScore, specialSymbols, halfWidthMarks, lyricOnly);
    score.HasNotePhonemes();
    score.NotePhonemesEndTheirLyrics(specialSymbols, halfWidthMarks);

    // A score without marks is written as nothing: a tempo makes sure there is a score.
    if (score.tempoTrack->GetNumEvents() == 0) score.tempoTrack->Add(TempoTrack::MakeEvent(0, 120.0), nullptr);
    KeptEngineNotes kept(score.noteTrack.tree);
    nwsinger2::NWScore keptScore;
    // Fills the engine score and the kept conversions together, which the rounds below rely on.
    // After a refusal there is nothing to patch, so the run ends.
    if (!score.WriteToEngineScore(keptScore, specialSymbols, halfWidthMarks, lyricOnly, &kept)) return 0;
    // The edits read the input's second half again, so that a song that used up the
    // input still gets them.
    FuzzedDataProvider edits(data + size / 2, size - size / 2);
    // The score, the kept conversions and the kept engine score carry over from round to round, so
    // a mistake in one patch can also surface later. For 5 bytes of input, the edits read the last
    // 3.
    for (int round = 0; round < 6 && edits.remaining_bytes() > 0; ++round) {
        EditNotes(edits, score);
        nwsinger2::NWScore span;
        EngineSpan replaced;
        nwsinger2::NWScore whole;
        // Written without the kept conversions, so that it is an independent measure for the
        // patched score.
        const bool wholeWritten = score.WriteToEngineScore(whole, specialSymbols, halfWidthMarks, lyricOnly);
        const bool spanWritten =
            score.WriteChangedNotesToEngineScore(span, specialSymbols, halfWidthMarks, lyricOnly, kept, replaced);
        // The replacement is tried only after the span was written, since a refused write leaves
        // no span to put in.
        if (spanWritten && keptScore.ReplaceEvents(replaced.first, replaced.count, span) == 0) {
            // A write of changed notes never succeeds where the whole write fails.
            if (!wholeWritten || TextsOf(keptScore) != TextsOf(whole)) __builtin_trap();
        } else {
            // A refused span leaves the kept conversions for the whole write to take.
            if (spanWritten) kept.Forget();
            // The whole write must start from an empty score, or events of the earlier write could
            // remain beside the new ones.
            keptScore.Clear();
            if (!score.WriteToEngineScore(keptScore, specialSymbols, halfWidthMarks, lyricOnly, &kept)) return 0;
            // Compared only if the reference was written too; a failed whole write gives nothing
            // to measure against.
            if (wholeWritten && TextsOf(keptScore) != TextsOf(whole)) __builtin_trap();
        }
    }
    return 0;
}

}  // namespace cantelo
