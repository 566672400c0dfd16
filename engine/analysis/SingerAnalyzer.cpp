/*
 * Turns a score into an analysed one, either from the beginning or by replacing only what changed
 * since the last time. Initialize has to succeed first, as it loads the options and the converters
 * that both ways use. Analyze writes the score's events into the structured score, converts the
 * lyrics, makes a suffix for each phoneme and, when asked, keeps the events as a record.
 * AnalyzeChanges compares a new score with that record and splices the differing notes and their
 * suffixes into place. Whenever it returns false the record is gone, and the caller has to use
 * Analyze again.
 */
#include "engine/analysis/SingerAnalyzer.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "engine/analysis/ScorePhonemeLabeler.h"
#include "engine/analysis/ScorePronunciationEditor.h"
#include "engine/analysis/ScoreSyllableLabeler.h"
#include "engine/analysis/SyllableSuffixes.h"
#include "engine/core/ConstMemoryStream.h"
#include "engine/core/StreamDictionary.h"
#include "engine/labels/LabelTemplates.h"

namespace nwsinger2 {

namespace {

// What a song's arena may grow past twice its first layout before it is laid out afresh.
constexpr size_t kArenaSlackBytes = size_t{256} << 10;

}  // namespace

// The extractors are given labelAnalyzer_ as they are built, so it has to be declared before them
// in the class: members are built in order of declaration, not in the order of this list.
SingerAnalyzer::SingerAnalyzer()
    : labelAnalyzer_(kSingerLabelTemplate),
      beforeAt_(labelAnalyzer_, "", "@"),
      atToBar_(labelAnalyzer_, "@", "|"),
      barToNextSyllable_(labelAnalyzer_, "|", "/C:") {}

bool SingerAnalyzer::Initialize(const std::string& language, const std::vector<LanguageDataBlock>& blocks,
                                const char* configText, size_t configSize) {
    // The dictionary is given references to the streams. Holding each by pointer keeps its address
    // fixed while the vector grows, and declaring the vector first lets the streams outlive the
    // dictionary. Both are gone when this returns.
    std::vector<std::unique_ptr<ConstMemoryStream>> streams;
    StreamDictionary dictionary;
    for (const LanguageDataBlock& block : blocks) {
        streams.push_back(std::make_unique<ConstMemoryStream>(block.data, block.size));
        dictionary.Add(block.name, *streams.back());
    }
    // The configuration is loaded first because the converter is initialised with it. A null text
    // leaves the configuration as it stands.
    if (configText != nullptr) {
        ConstMemoryStream text(configText, configSize);
        if (!configuration_.Load(text)) return false;
    }
    return converter_.Initialize(language, dictionary, configuration_);
}

bool SingerAnalyzer::ReadOption(const char* key, bool& on) const {
    on = false;
    return configuration_.GetBool(key, false, on);
}

bool SingerAnalyzer::Analyze(IScoreWriter& score, SingerAnalyzedScore& analysed, bool keepLongRests,
                             bool editPronunciations, LyricsAloneAnalysis* lyricsAlone, KeptPhraseConversions* kept,
                             bool record) {
    analysed.Clear();
    StructuredScore& structured = analysed.GetStructuredScore();
    structured.Reset();
    bool addClosureAtStaccato = false;
    bool removeClosureBeforeBreath = false;
    // Both options are read before any event is written, so a bad one leaves the analysed score
    // cleared rather than partly built.
    if (!ReadOption(kAddClosureAtStaccatoKey, addClosureAtStaccato)) return false;
    if (!ReadOption(kRemoveClosureBeforeBreathKey, removeClosureBeforeBreath)) return false;
    structured.SetSplitLongRests(!keepLongRests);
    structured.SetAddClosureAtStaccato(addClosureAtStaccato);
    structured.SetRemoveClosureBeforeBreath(removeClosureBeforeBreath);

    std::unique_ptr<ScoreEventRecord> events;
    // An edited score reaches the structured score by way of the editor, and no record is made
    // even if one was asked for, so AnalyzeChanges will turn it down.
    if (editPronunciations) {
        ScorePronunciationEditor editor;
        score.Write(editor);
        editor.ResetConversions(converter_);
        editor.Write(structured);
    } else if (record && !keepLongRests) {
        events = std::make_unique<ScoreEventRecord>();
        ScoreEventRecord::Recorder recorder(*events, structured);
        score.Write(recorder);
        // The mark is taken after the score has been written, so that it stands for the events now
        // in the record.
        events->SetScoreMark(score.MarkEvents());
    } else {
        score.Write(structured);
    }
    // The notes are collected before Convert runs on the structured score.
    if (lyricsAlone != nullptr) {
        structured.Fix();
        lyricsAlone->Collect(structured, converter_.GetCharRange(structured.GetEncoding()));
    }
    if (!structured.Convert(converter_, kept)) return false;

    std::vector<std::string> suffixes;
    if (!MakeSuffixes(analysed, suffixes)) return false;
    analysed.SetSuffixes(std::move(suffixes));
    // Comes last, so that only a complete analysis has a record and the arena size noted with it
    // covers the converted song.
    if (events != nullptr) analysed.KeepRecord(std::move(events), converter_.GetState());
    return true;
}

bool SingerAnalyzer::AnalyzeChanges(IScoreWriter& score, SingerAnalyzedScore& analysed, KeptPhraseConversions* kept,
                                    size_t& untouched) {
    untouched = 0;
    if (kept != nullptr) kept->ResetCounts();
    ScoreEventRecord* record = analysed.GetRecord();
    StructuredScore& structured = analysed.GetStructuredScore();
    // Each splice leaves what the replaced syllables took of the arena behind:
    // past twice what the whole song took, the song is laid out afresh.
    const bool arenaGrown = structured.GetArenaBytes() > 2 * analysed.GetArenaBytesWhenRecorded() + kArenaSlackBytes;
    // Syllables made under another converter state cannot be mixed with new ones. As for the
    // arena, a song recorded at 1,000,000 bytes is laid out afresh once it passes 2,262,144.
    if (record == nullptr || analysed.GetRecordedConverterState() != converter_.GetState() || arenaGrown) {
        analysed.ForgetRecord();
        return false;
    }
    // Where the score tells which of its events changed since the record last matched it,
    // those alone are compared: the others are still the record's. (Only key marks
    // can differ in number and still be taken.)
    ScoreEventRecord::Comparer comparer(*record);
    IScoreWriter::EventSpan changed;
    // The bound keeps the comparison inside the record. The two spans differ in length when events
    // were added or removed: first 5, before 2 and after 3 compares recorded events 5 and 6 with
    // the score's events 5 to 7.
    if (score.GetEventsChangedSince(record->GetScoreMark(), changed) &&
        changed.first + changed.before <= record->GetEventCount()) {
        comparer.CompareSpan(changed.first, changed.before);
        score.WriteEvents(comparer, changed.first, changed.first + changed.after);
    } else {
        score.Write(comparer);
    }
    // Nothing has been spliced into the structured score yet at this point.
    if (!comparer.Finish()) {
        analysed.ForgetRecord();
        return false;
    }
    record->SetScoreMark(score.MarkEvents());
    // A splice that fails or throws part way leaves a state nothing is known of.
    LabelInputChanges& changes = analysed.GetLabelInputChangesToMark();
    changes.StartFromCurrent();
    // The old span described an earlier change, so it is emptied until the new one is complete.
    analysed.SetChangedPhonemes({});
    std::vector<StructuredScore::SplicedRun> runs;
    SingerAnalyzedScore::PhonemeSpan replaced;
    // The order matters: SpliceSuffixes counts phonemes in the new notes, so it runs only once
    // SpliceContents has put them in place.
    if (!structured.SpliceContents(*record, comparer.GetChangedNotes(), comparer.GetConvertedLabelNotes(), converter_,
                                   kept, runs) ||
        !SpliceSuffixes(analysed, runs, replaced)) {
        analysed.ForgetRecord();
        return false;
    }
    analysed.SetChangedPhonemes(replaced);
    structured.ListLabelInputChanges(*record, comparer.GetChangedNotes(), runs, changes);
    if (!structured.TakeKeys(comparer, changes)) {
        analysed.ForgetRecord();
        return false;
    }
    // Confirmed only after contents, suffixes and keys have all been taken, since each of those
    // steps can still fail.
    changes.Confirm();
    untouched = structured.GetPhrases().size();
    // With 10 phrases and runs of 2 and 3, 5 are left untouched. The min keeps the unsigned count
    // from wrapping below 0.
    for (const StructuredScore::SplicedRun& run : runs) untouched -= std::min(untouched, run.phrases);
    return true;
}

bool SingerAnalyzer::MakeSuffixes(const ScoreNoteLabeler& note, std::vector<std::string>& suffixes) const {
    bool ok = true;
    // The call stands before ok, so the remaining syllables are still handled after one has
    // failed.
    for (const ScoreSyllableLabeler& syllable : note.GetSyllables())
        ok = AppendSyllableSuffixes(syllable, converter_.GetManager(), suffixes) && ok;
    return ok;
}

// The runs are in score order: once the runs before one are in place, the
// suffixes before it stand as the new score's. Only the runs' phonemes change
// (a changed note outside them changes its pitch alone), so the span from the
// first run's start to the last run's end holds every phoneme replaced.
bool SingerAnalyzer::SpliceSuffixes(SingerAnalyzedScore& analysed, const std::vector<StructuredScore::SplicedRun>& runs,
                                    SingerAnalyzedScore::PhonemeSpan& replaced) const {
    const std::vector<ScoreNoteLabeler*>& notes = analysed.GetStructuredScore().GetNotes();
    std::vector<std::string>& suffixes = analysed.GetSuffixesToSplice();
    std::vector<std::string> made;
    size_t note = 0;
    size_t at = 0;
    size_t madeInRuns = 0;
    size_t beforeInRuns = 0;
    replaced = {};
    for (const StructuredScore::SplicedRun& run : runs) {
        // note and at carry on from run to run and never go back, which is why the runs have to be
        // in order and apart. Here at becomes the index of the run's first phoneme.
        for (; note < run.first; ++note) {
            for (const ScoreSyllableLabeler& syllable : notes[note]->GetSyllables())
                at += syllable.GetPhonemes().size();
        }
        made.clear();
        bool ok = true;
        for (; note < run.last; ++note) ok = MakeSuffixes(*notes[note], made) && ok;
        // Checked before this run touches the list, though earlier runs may already be in place;
        // the caller then drops the record.
        if (!ok || at + run.phonemesBefore > suffixes.size()) return false;
        const auto start = suffixes.begin() + static_cast<std::ptrdiff_t>(at);
        // With equal counts the suffixes are moved over the old ones and nothing behind them
        // shifts. Otherwise the erase makes start invalid, and the insert has to use the iterator
        // it returns.
        if (made.size() == run.phonemesBefore) {
            std::move(made.begin(), made.end(), start);
        } else {
            const auto kept = suffixes.erase(start, start + static_cast<std::ptrdiff_t>(run.phonemesBefore));
            suffixes.insert(kept, std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
        }
        if (&run == &runs.front()) {
            replaced.first = at;
            replaced.firstNote = run.first;
        }
        at += made.size();
        madeInRuns += made.size();
        beforeInRuns += run.phonemesBefore;
    }
    // Between the runs the phonemes stand as before, as many as then.
    replaced.after = at - replaced.first;
    // Say the first run, at phoneme 10, turns 3 phonemes into 4, 5 unchanged ones follow, and a
    // second run turns 2 into 2. Then at ends at 21, after is 11, and before is 11 - 6 + 5 = 10.
    // With no runs all stay 0.
    replaced.before = replaced.after - madeInRuns + beforeInRuns;
    return true;
}

bool SingerAnalyzer::ListLyricsAlone(LyricsAloneAnalysis& lyricsAlone, const SingerAnalyzedScore& analysed,
                                     PhonemeSequence& out) {
    return lyricsAlone.List(converter_, analysed, out);
}

bool SingerAnalyzer::MakeSuffixes(const SingerAnalyzedScore& analysed, std::vector<std::string>& suffixes) const {
    bool ok = true;
    // Counting the phonemes in a walk of their own lets the list be reserved once instead of
    // growing as suffixes are added.
    size_t phonemes = 0;
    for (const ScoreNoteLabeler* note : analysed.GetStructuredScore().GetNotes()) {
        for (const ScoreSyllableLabeler& syllable : note->GetSyllables()) phonemes += syllable.GetPhonemes().size();
    }
    suffixes.reserve(suffixes.size() + phonemes);
    for (const ScoreNoteLabeler* note : analysed.GetStructuredScore().GetNotes()) {
        for (const ScoreSyllableLabeler& syllable : note->GetSyllables())
            ok = AppendSyllableSuffixes(syllable, converter_.GetManager(), suffixes) && ok;
    }
    return ok;
}

}  // namespace nwsinger2
