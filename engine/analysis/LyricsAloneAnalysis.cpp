/*
 * Works out which phonemes a score would sing from its lyrics alone, and lists them with their
 * suffixes and positions. Collect copies what the converters need from each note, with the
 * brackets taken out; List converts the phrases that hold bracketed notes, adds their endings, and
 * merges them note by note with the analysed score. The two sides are matched by note index, so
 * both calls need the same score. List also fills the collected notes with syllables, so a fresh
 * Collect belongs before each List.
 */
#include "engine/analysis/LyricsAloneAnalysis.h"

#include <stdexcept>

#include "engine/analysis/SingerAnalyzedScore.h"
#include "engine/analysis/StructuredScore.h"
#include "engine/analysis/SyllableSuffixes.h"
#include "engine/lyrics/PronunciationBrackets.h"
#include "engine/lyrics/ScoreConverter.h"

namespace nwsinger2 {

// GetPronunciations returns a reference, so one empty list has to exist for every note to refer
// to.
const PronunciationLists LyricsAloneAnalysis::LyricAloneNote::none_;

LyricsAloneAnalysis::LyricAloneNote::LyricAloneNote(const ScoreNoteLabeler& note, std::string lyricAlone,
                                                    bool followedBySungNote)
    : lyric_(std::move(lyricAlone)),
      language_(note.GetLanguage()),
      syllabic_(note.GetSyllabic()),
      rest_(note.IsRest()),
      breath_(note.HasBreath()),
      staccato_(note.HasStaccato()),
      followedBySungNote_(followedBySungNote) {}

void LyricsAloneAnalysis::LyricAloneNote::AddSyllable(const std::vector<ScorePhonemeInfo>& phonemes, int32_t language,
                                                      const std::string& text) {
    ScoreSyllableLabeler& syllable = syllables_.emplace_back(language, text);
    syllable.ReservePhonemes(phonemes.size());
    for (const ScorePhonemeInfo& info : phonemes) syllable.AddPhoneme(info);
    // A language of 0 leaves the one read from the note in place; any other value replaces it.
    if (language != 0) language_ = language;
}

std::string LyricsAloneAnalysis::LyricAloneNote::GetLastPhoneme() const {
    return LastPhonemeOf(syllables_);
}

void LyricsAloneAnalysis::LyricAloneNote::AddPhoneme(const std::string& kind, const std::string& phoneme) {
    AddPhonemeAfterLast(syllables_, kind, phoneme);
}

void LyricsAloneAnalysis::LyricAloneNote::RemoveLastPhoneme() {
    RemoveLastPhonemeOf(syllables_);
}

// A note's lyric alone is what the converters read of it once its brackets
// are taken out, so they are taken out here the way the note takes them out.
void LyricsAloneAnalysis::Collect(const StructuredScore& score, const ICharRange* charRange) {
    encoding_ = score.GetEncoding();
    endings_ = score.GetNoteEndings();
    anyOwnPhonemes_ = false;
    notes_.clear();
    const std::vector<ScoreNoteLabeler*>& notes = score.GetNotes();
    notes_.reserve(notes.size());
    for (size_t i = 0; i < notes.size(); ++i) {
        const ScoreNoteLabeler& note = *notes[i];
        std::string lyric = note.GetLyric();
        PronunciationLists own;
        ParsePronunciationBrackets(lyric, own, charRange);
        // True only when this note and the next are both sung: sung, sung, rest, sung gives true,
        // false, false, false.
        const bool followedBySungNote = !note.IsRest() && i + 1 < notes.size() && !notes[i + 1]->IsRest();
        LyricAloneNote& alone = notes_.emplace_back(note, std::move(lyric), followedBySungNote);
        if (!own.empty()) {
            alone.SetOwnPhonemes();
            anyOwnPhonemes_ = true;
        }
    }
}

bool LyricsAloneAnalysis::List(ScoreConverter& converter, const SingerAnalyzedScore& analysed, PhonemeSequence& out) {
    out.Clear();
    const std::vector<ScoreNoteLabeler*>& notes = analysed.GetStructuredScore().GetNotes();
    // Notes are paired by index below, so both lists must be equally long. Only their sizes are
    // compared, not the notes.
    if (notes.size() != notes_.size())
        throw std::logic_error("LyricsAloneAnalysis::List() the analysed score is not the one collected");
    if (anyOwnPhonemes_) {
        ConvertableList all;
        all.reserve(notes_.size());
        // The list points into notes_, which must not be resized while the converter writes
        // through these pointers.
        for (LyricAloneNote& note : notes_) all.push_back(&note);
        ScoreConverter::ForEachPhrase(all.cbegin(), all.cend(),
                                      [&](ConvertableIterator first, ConvertableIterator last) {
                                          // A phrase is converted as a whole, so one bracketed
                                          // note in it is enough to convert all its notes again.
                                          bool own = false;
                                          for (ConvertableIterator it = first; it != last && !own; ++it)
                                              own = static_cast<const LyricAloneNote*>(*it)->SingsOwnPhonemes();
                                          if (!own) return;
                                          converter.Convert(encoding_, first, last);
                                          for (ConvertableIterator it = first; it != last; ++it)
                                              static_cast<LyricAloneNote*>(*it)->SetConvertedAgain();
                                      });
        // Endings depend on a note's last phoneme, so they wait until the syllables are there.
        // Notes not converted again are passed over, because their phonemes are taken from the
        // analysis.
        for (LyricAloneNote& note : notes_) {
            if (note.IsConvertedAgain() && note.IsFollowedBySungNote()) endings_.EndBeforeSungNote(note);
        }
    }

    const std::vector<std::string>& suffixes = analysed.GetSuffixes();
    size_t next = 0;
    bool ok = true;
    for (size_t i = 0; i < notes.size(); ++i) {
        const SyllableList& analysedSyllables = notes[i]->GetSyllables();
        // Counted from the analysed syllables even when the note was converted again, because
        // suffixes is laid out by the analysed phonemes.
        size_t count = 0;
        for (const ScoreSyllableLabeler& syllable : analysedSyllables) count += syllable.GetPhonemes().size();
        if (notes_[i].IsConvertedAgain()) {
            Append(notes_[i].GetSyllables(), out);
            // The call stands left of && so that it still runs for the remaining syllables after
            // one has failed.
            for (const ScoreSyllableLabeler& syllable : notes_[i].GetSyllables())
                ok = AppendSyllableSuffixes(syllable, converter.GetManager(), out.suffixes) && ok;
        } else {
            Append(analysedSyllables, out);
            // A phoneme beyond the end of suffixes gets an empty entry, which keeps out.suffixes
            // as long as out.phonemes.
            for (size_t k = next; k < next + count; ++k)
                out.suffixes.push_back(k < suffixes.size() ? suffixes[k] : std::string());
        }
        // With 2, 3 and 1 analysed phonemes, the third note reads suffix 5, even if the second now
        // sings 4 phonemes.
        next += count;
    }
    if (!ok) out.Clear();
    return ok;
}

// Adds phonemes and positions but no suffixes; the caller adds those. For syllables of 2 and 1
// phonemes, the positions in the note are first, 0, last, and those in the syllables are first,
// last, and first and last together.
void LyricsAloneAnalysis::Append(const SyllableList& syllables, PhonemeSequence& out) {
    for (size_t s = 0; s < syllables.size(); ++s) {
        const auto& phonemes = syllables[s].GetPhonemes();
        for (size_t p = 0; p < phonemes.size(); ++p) {
            const bool firstInSyllable = p == 0;
            const bool lastInSyllable = p + 1 == phonemes.size();
            const bool firstInNote = s == 0 && firstInSyllable;
            const bool lastInNote = s + 1 == syllables.size() && lastInSyllable;
            out.phonemes.push_back(phonemes[p].GetPhoneme());
            out.positionsInNote.push_back((firstInNote ? SingerAnalyzedScore::kFirst : 0) |
                                          (lastInNote ? SingerAnalyzedScore::kLast : 0));
            out.positionsInSyllable.push_back((firstInSyllable ? SingerAnalyzedScore::kFirst : 0) |
                                              (lastInSyllable ? SingerAnalyzedScore::kLast : 0));
        }
    }
}

}  // namespace nwsinger2
