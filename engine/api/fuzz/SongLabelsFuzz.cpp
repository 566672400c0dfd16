#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "engine/analysis/KeptLabelLines.h"
#include "engine/analysis/ScorePhonemeLabeler.h"
#include "engine/analysis/SingerAnalyzedScore.h"
#include "engine/analysis/SingerLabelMaker.h"
#include "engine/api/NWAnalyzedScore.h"
#include "engine/api/NWAnalyzer.h"
#include "engine/api/NWKeptAnalysis.h"
#include "engine/api/NWScore.h"
#include "engine/api/fuzz/TinyJapaneseAnalyzer.h"
#include "engine/api/tests/ForwardingScore.h"
#include "engine/labels/AnalyzedLabel.h"
#include "engine/labels/LabelTemplates.h"

// Any bytes as a MusicXML song, taken the whole way to labels over a small
// Japanese package: loading, analysis and label making may refuse or throw
// the engine's errors, never crash or read out of bounds. The same song
// analysed with what the previous input's analysis kept reads back the same,
// and so does the song with some lyrics, pitches and syllabics changed,
// analysed with what the song's own analysis kept (taken into it in place
// where the changes allow), label texts and all.

using namespace nwsinger2;

namespace {

const std::string kOptions = "ADD_CL_AT_STACCATO = true\nREMOVE_CL_BEFORE_BR = true\n";

NWAnalyzer& Analyzer() {
    static NWAnalyzer* analyzer = MakeTinyJapaneseAnalyzer(kOptions);
    return *analyzer;
}

NWKeptAnalysis& Kept() {
    static NWKeptAnalysis* kept = new NWKeptAnalysis();
    return *kept;
}

std::vector<uint64_t> Places(const NWAnalyzedScore& analysed) {
    std::vector<uint64_t> inNote, inSyllable, languages;
    analysed.GetPositionsInNote(inNote);
    analysed.GetPositionsInSyllable(inSyllable);
    analysed.GetLanguages(languages);
    inNote.insert(inNote.end(), inSyllable.begin(), inSyllable.end());
    inNote.insert(inNote.end(), languages.begin(), languages.end());
    return inNote;
}

// The four readings of an analysis, one list after another.
struct Reading {
    std::vector<std::string> phonemes;
    std::vector<uint64_t> inNote, inSyllable, languages;

    void ReadWhole(const NWAnalyzedScore& analysed) {
        analysed.GetPhonemeReadings(phonemes, inNote, inSyllable, languages, true);
    }
    bool operator==(const Reading& other) const {
        return phonemes == other.phonemes && inNote == other.inNote && inSyllable == other.inSyllable &&
               languages == other.languages;
    }
};

template <typename T>
void PutSpan(std::vector<T>& whole, const NWPhonemeSpan& span, const std::vector<T>& read) {
    const auto at = whole.begin() + static_cast<std::ptrdiff_t>(span.first);
    whole.erase(at, at + static_cast<std::ptrdiff_t>(span.countBefore));
    whole.insert(whole.begin() + static_cast<std::ptrdiff_t>(span.first), read.begin(), read.end());
}

// The reading of the analysis before with the span the analysis changed read
// again and put in place; false where the span is not of that reading.
bool ReadChangedSpan(const NWAnalyzedScore& analysed, uint64_t since, Reading& reading) {
    NWPhonemeSpan span;
    if (!analysed.GetChangedPhonemeSpan(since, span)) return false;
    if (span.first + span.countBefore > reading.phonemes.size()) __builtin_trap();
    Reading read;
    analysed.GetPhonemeReadings(span.first, span.countAfter, read.phonemes, read.inNote, read.inSyllable,
                                read.languages, true);
    PutSpan(reading.phonemes, span, read.phonemes);
    PutSpan(reading.inNote, span, read.inNote);
    PutSpan(reading.inSyllable, span, read.inSyllable);
    PutSpan(reading.languages, span, read.languages);
    return true;
}

// The song with every third note singing the lyric of the note before it,
// every fourth a semitone higher and every fifth's syllabic turned on by one;
// every other key mark a fifth up, and a key mark of its own before every
// seventh note.
class ChangedNotesScore : public nwsinger2::testing::ForwardingScore {
public:
    explicit ChangedNotesScore(INWScore& target) : ForwardingScore(target) {}
    int AddKeyMark(uint64_t mode, int32_t fifths) override {
        return target_.AddKeyMark(mode, keys_++ % 2 == 0 ? fifths : fifths + 1);
    }
    int AddNote(uint64_t duration, const std::string& lyric, uint64_t noteNumber, bool accent, bool staccato,
                uint64_t tie, uint64_t slur, uint64_t syllabic, bool breath, uint64_t language) override {
        const int n = notes_++;
        if (n % 7 == 6 && target_.AddKeyMark(static_cast<uint64_t>(n % 2), n % 12 - 5) != 0) return 1;
        const std::string sung = n % 3 == 2 ? previousLyric_ : lyric;
        previousLyric_ = lyric;
        return target_.AddNote(duration, sung, n % 4 == 1 ? noteNumber + 1 : noteNumber, accent, staccato, tie, slur,
                               n % 5 == 3 ? (syllabic + 1) % kSyllabicCount : syllabic, breath, language);
    }

private:
    static constexpr uint64_t kSyllabicCount = 4;
    int notes_ = 0;
    int keys_ = 0;
    std::string previousLyric_;
};

// The singer label's texts, or "throws" where making the label throws;
// taking what it can of the label kept, when given one.
std::string LabelTexts(const NWAnalyzedScore& analysed, KeptLabelLines* kept = nullptr) {
    AnalyzedLabel label;
    const ScoreLabelMaker::LabelOutputOptions options(false, ScorePhonemeLabeler::kOverwriteClear,
                                                      ScoreLabelMaker::LabelOutputOptions::kNoteEnds);
    std::string texts;
    try {
        const SingerLabelMaker maker(1);
        const StatusCode made = kept != nullptr ? maker.MakeLabel(analysed.GetAnalyzedScore(), options, label, *kept)
                                                : maker.MakeLabel(analysed.GetAnalyzedScore(), options, label);
        if (made != StatusCode::Success) return "refused";
        for (uint64_t i = 0; i < label.GetSize(); ++i)
            texts += MakeLabelText(kSingerLabelTemplate, label.GetContexts(i));
    } catch (const std::exception&) {
        return "throws";
    }
    return texts;
}

// Analyses the changed song with what the song's analysis kept, after that
// analysis has gone, and afresh: both read back the same, and so do the
// label made taking what it can of the label of the song's analysis and the
// first analysis's reading with the span the second changed read again.
void CheckChangedNotes(const NWScore& score) {
    NWScore changed;
    ChangedNotesScore changing(changed);
    if (score.CopyTo(changing) != 0) return;
    NWAnalyzedScore fresh;
    if (Analyzer().Analyze(changed, fresh) != 0) return;
    NWKeptAnalysis kept;
    KeptLabelLines keptLabel;
    Reading reading;
    uint64_t readState = 0;
    {
        NWAnalyzedScore first;
        NWScore copy;
        if (score.CopyTo(copy) != 0 || Analyzer().Analyze(copy, first, kept) != 0) return;
        LabelTexts(first, &keptLabel);
        reading.ReadWhole(first);
        readState = first.GetPhonemeReadingState();
    }
    NWAnalyzedScore inPlace;
    if (Analyzer().Analyze(changed, inPlace, kept) != 0) __builtin_trap();
    std::vector<std::string> phonemes, freshPhonemes;
    inPlace.GetPhonemes(phonemes, true);
    fresh.GetPhonemes(freshPhonemes, true);
    if (phonemes != freshPhonemes || Places(inPlace) != Places(fresh)) __builtin_trap();
    // Taken in place, the analysis tells what changed since the one it was taken from,
    // and the reading of that one with the change read again is the whole reading.
    if (ReadChangedSpan(inPlace, readState, reading) != kept.WasLastTakenInPlace()) __builtin_trap();
    Reading freshReading;
    freshReading.ReadWhole(fresh);
    if (kept.WasLastTakenInPlace() && !(reading == freshReading)) __builtin_trap();
    const std::string freshTexts = LabelTexts(fresh);
    if (LabelTexts(inPlace) != freshTexts) __builtin_trap();
    if (LabelTexts(inPlace, &keptLabel) != freshTexts) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NWScore score;
    if (score.LoadMusicXml(data, size) != 0) return 0;
    NWAnalyzedScore analysed;
    if (Analyzer().Analyze(score, analysed) != 0) return 0;
    std::vector<std::string> phonemes;
    analysed.GetPhonemes(phonemes, true);
    NWAnalyzedScore withKept;
    if (Analyzer().Analyze(score, withKept, Kept()) != 0) __builtin_trap();
    std::vector<std::string> keptPhonemes;
    withKept.GetPhonemes(keptPhonemes, true);
    if (keptPhonemes != phonemes || Places(withKept) != Places(analysed)) __builtin_trap();
    CheckChangedNotes(score);
    for (uint32_t kind : {1u, 2u}) {
        AnalyzedLabel label;
        const ScoreLabelMaker::LabelOutputOptions options(false, ScorePhonemeLabeler::kOverwriteClear,
                                                          ScoreLabelMaker::LabelOutputOptions::kNoteEnds);
        try {
            SingerLabelMaker(kind).MakeLabel(analysed.GetAnalyzedScore(), options, label);
        } catch (const std::exception&) {
        }
    }
    return 0;
}
