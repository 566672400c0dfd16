// The analysis results of Score: phonemes and languages stored on the notes.
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/common/ReplaceBetween.h"
#include "app/common/TextFromBytes.h"
#include "app/document/KeptAnalysisWrite.h"
#include "app/document/PhonemeReadingChange.h"
#include "app/document/Score.h"

namespace cantelo {

namespace {

constexpr uint64_t kPositionLast = 2;
constexpr uint64_t kPositionOnly = 3;

bool EndsGroup(uint64_t position) {
    return position == kPositionLast || position == kPositionOnly;
}

// Told apart by length first: a walk over a long song asks of every phoneme.
bool IsSilence(const std::string& phoneme) {
    return phoneme.size() == 3 && (phoneme.compare(0, 3, "sil") == 0 || phoneme.compare(0, 3, "pau") == 0);
}

bool IsBreath(const std::string& phoneme) {
    return phoneme.size() == 2 && phoneme.compare(0, 2, "br") == 0;
}

// For each note, the indices of the phonemes that belong to it. One walk over the
// phonemes in sung order: silences ("sil", "pau") are skipped, a breath ("br") is
// not kept but may close the note's group, and a phoneme at the last or only
// position in its note closes the group. Notes past the end get empty groups.
std::vector<std::vector<size_t>> GroupPhonemesByNote(const std::vector<std::string>& phonemes,
                                                     const std::vector<uint64_t>& positionsInNote, int noteCount) {
    std::vector<std::vector<size_t>> groups(static_cast<size_t>(std::max(noteCount, 0)));
    size_t i = 0;
    for (auto& group : groups) {
        while (i < phonemes.size()) {
            const size_t index = i++;
            const std::string& phoneme = phonemes[index];
            if (IsSilence(phoneme)) continue;
            if (!IsBreath(phoneme)) group.push_back(index);
            if (EndsGroup(positionsInNote[index])) break;
        }
    }
    return groups;
}

// A song sings few distinct phonemes: each is read from its bytes once.
class PhonemeTexts {
public:
    const juce::String& Of(const std::string& phoneme) {
        auto found = texts.find(phoneme);
        if (found == texts.end()) found = texts.emplace(phoneme, TextFromBytes(phoneme)).first;
        return found->second;
    }

private:
    std::map<std::string, juce::String> texts;
};

// Whether change tells, of count phonemes, how they differ from the keptCount of the
// reading kept.
bool SpanFits(const PhonemeReadingChange* change, uint64_t keptReading, size_t count, size_t keptCount) {
    if (change == nullptr || !change->known || keptReading == 0 || change->since != keptReading) return false;
    return change->first + change->after <= count && change->first + change->before <= keptCount &&
           count - change->after == keptCount - change->before;
}

}  // namespace

std::vector<juce::String> Score::MakeAnalyzedPhonemeTexts(const std::vector<std::string>& phonemes,
                                                          const std::vector<uint64_t>& positionsInNote,
                                                          const std::vector<uint64_t>& positionsInSyllable) const {
    if (phonemes.size() != positionsInNote.size() || phonemes.size() != positionsInSyllable.size()) return {};
    const auto groups = GroupPhonemesByNote(phonemes, positionsInNote, noteTrack.GetNumEvents());
    PhonemeTexts texts;
    std::vector<juce::String> noteTexts(groups.size());
    for (size_t k = 0; k < groups.size(); ++k) {
        juce::String& text = noteTexts[k];
        for (size_t j = 0; j < groups[k].size(); ++j) {
            if (j > 0) text += EndsGroup(positionsInSyllable[groups[k][j - 1]]) ? "|" : ",";
            text += texts.Of(phonemes[groups[k][j]]);
        }
    }
    return noteTexts;
}

void Score::ApplyAnalyzedPhonemeTexts(const std::vector<juce::String>& noteTexts, bool asDefault) {
    for (size_t k = 0; k < noteTexts.size(); ++k) {
        if (asDefault) {
            noteTrack.SetDefaultPhoneme(static_cast<int>(k), noteTexts[k]);
        } else {
            noteTrack.SetPhoneme(static_cast<int>(k), noteTexts[k]);
        }
    }
}

void Score::ApplyAnalyzedPhonemes(const std::vector<std::string>& phonemes,
                                  const std::vector<uint64_t>& positionsInNote,
                                  const std::vector<uint64_t>& positionsInSyllable, bool asDefault) {
    ApplyAnalyzedPhonemeTexts(MakeAnalyzedPhonemeTexts(phonemes, positionsInNote, positionsInSyllable), asDefault);
}

void Score::ApplyAnalyzedNoteLanguages(const std::vector<uint64_t>& languages,
                                       const std::vector<uint64_t>& positionsInNote,
                                       const std::vector<std::string>& phonemes, int defaultLanguage) {
    if (languages.size() != positionsInNote.size() || languages.size() != phonemes.size()) return;
    const auto groups = GroupPhonemesByNote(phonemes, positionsInNote, noteTrack.GetNumEvents());
    for (size_t k = 0; k < groups.size(); ++k) {
        const int language = groups[k].empty() ? defaultLanguage : static_cast<int>(languages[groups[k].front()]);
        noteTrack.SetAnalyzedNoteLanguage(static_cast<int>(k), language);
    }
}

// GroupPhonemesByNote's walk, each group read as it is found. With a kept write, a note
// is left as it stands when it is the note the kept write wrote at the same index (the
// analysis the same up to its run) or at the same distance from the end (the analysis
// the same from its run on), its run holds the same phonemes, and it has not changed.
void Score::ApplyAnalysis(const std::vector<std::string>& phonemes, const std::vector<uint64_t>& positionsInNote,
                          const std::vector<uint64_t>& positionsInSyllable, const std::vector<uint64_t>& languages,
                          int defaultLanguage, bool alsoAsDefault, KeptAnalysisWrite* kept,
                          const PhonemeReadingChange* change) {
    const bool textsFit = phonemes.size() == positionsInNote.size() && phonemes.size() == positionsInSyllable.size();
    const bool languagesFit = languages.size() == positionsInNote.size() && languages.size() == phonemes.size();
    if (!textsFit && !languagesFit) return;
    // A kept write of other notes than these keeps nothing of them.
    const bool keeps = kept != nullptr && textsFit && languagesFit && kept->changes.Tree() == noteTrack.tree;
    if (kept != nullptr && !keeps) kept->Forget();
    const bool reuses =
        keeps && kept->held && kept->asDefault == alsoAsDefault && kept->defaultLanguage == defaultLanguage;

    const size_t count = phonemes.size();
    size_t prefix = 0;
    size_t suffix = 0;
    if (reuses && SpanFits(change, kept->reading, count, kept->phonemes.size())) {
        // Only the span may differ: the phonemes either side are the same as then. An
        // empty span, wherever it is told, leaves the whole analysis as it was: all of it
        // is the unchanged start, so that the walk starts at the first changed note.
        const bool none = change->before == 0 && change->after == 0;
        prefix = none ? count : change->first;
        suffix = none ? 0 : count - change->first - change->after;
    } else if (reuses) {
        const KeptAnalysisWrite& k = *kept;
        const size_t keptCount = k.phonemes.size();
        const auto sameAt = [&](size_t now, size_t then) {
            return phonemes[now] == k.phonemes[then] && positionsInNote[now] == k.inNote[then] &&
                   positionsInSyllable[now] == k.inSyllable[then] && languages[now] == k.languages[then];
        };
        const size_t shared = std::min(count, keptCount);
        while (prefix < shared && sameAt(prefix, prefix)) ++prefix;
        while (suffix < shared - prefix && sameAt(count - 1 - suffix, keptCount - 1 - suffix)) ++suffix;
    }
    // The write's own changes are not changes to what it keeps.
    std::optional<ChangedNotes::Ignored> writing;
    if (keeps) writing.emplace(kept->changes);

    PhonemeTexts texts;
    const int noteCount = noteTrack.GetNumEvents();
    // Where the walk from `i` ends for note `k`, when it reads only phonemes of the
    // analysis's unchanged start (the kept run of note k starts at i and ends within it,
    // on a phoneme that ends it rather than at the end of the analysis) or of its
    // unchanged end (the kept run of the note as far from the end starts as far from the
    // end as i): the walk read the same phonemes then.
    const auto keptRunFrom = [&](int k, size_t& i) {
        const KeptAnalysisWrite& kw = *kept;
        const int keptNotes = static_cast<int>(kw.runs.size());
        const size_t keptCount = kw.phonemes.size();
        if (k < keptNotes) {
            const KeptAnalysisWrite::Run& run = kw.runs[static_cast<size_t>(k)];
            if (run.first == i && run.end <= prefix && (run.end < keptCount || keptCount == count)) {
                i = run.end;
                return true;
            }
        }
        const int then = k - (noteCount - keptNotes);
        if (i < count - suffix || then < 0 || then >= keptNotes) return false;
        const KeptAnalysisWrite::Run& run = kw.runs[static_cast<size_t>(then)];
        if (run.first + count != i + keptCount) return false;
        i = run.end + count - keptCount;
        return true;
    };
    std::vector<KeptAnalysisWrite::Run> runs;
    std::vector<juce::ValueTree> notes;
    if (keeps && !reuses) {
        runs.reserve(static_cast<size_t>(noteCount));
        notes.reserve(static_cast<size_t>(noteCount));
    }
    // With a kept write, runs and notes hold only the notes walked: those before them
    // (keptStart) and from keptFrom on are the kept ones.
    size_t keptStart = 0;
    int keptFrom = -1;
    size_t i = 0;
    int k = 0;
    // The notes before the first change whose kept runs read only the analysis's
    // unchanged start are left as they stand, their runs and notes taken over at once.
    const ChangedNotes::SameEnds same = reuses ? kept->changes.SameAtEnds() : ChangedNotes::SameEnds{};
    const size_t sameAtEnd = same.end;
    if (reuses) {
        const KeptAnalysisWrite& kw = *kept;
        const size_t keptCount = kw.phonemes.size();
        const size_t sameNotes = std::min({same.start, kw.runs.size(), kw.notes.size()});
        const auto kept_end = kw.runs.begin() + static_cast<std::ptrdiff_t>(sameNotes);
        const auto within =
            std::partition_point(kw.runs.begin(), kept_end,
                                 [&](const KeptAnalysisWrite::Run& run) {
                                     return run.end <= prefix && (run.end < keptCount || keptCount == count);
                                 }) -
            kw.runs.begin();
        if (within > 0) {
            keptStart = static_cast<size_t>(within);
            i = kw.runs[keptStart - 1].end;
            k = static_cast<int>(within);
        }
    }
    // Once the walk reaches the notes of the unchanged end in step with the kept runs
    // (past the unchanged start, or with nothing added or taken out), every note after
    // it is left as it stands too.
    const auto restKept = [&](int next) {
        const KeptAnalysisWrite& kw = *kept;
        const int keptNotes = static_cast<int>(kw.runs.size());
        const size_t keptCount = kw.phonemes.size();
        if (static_cast<size_t>(noteCount - next) > sameAtEnd || keptNotes != static_cast<int>(kw.notes.size()))
            return -1;
        const int then = next - (noteCount - keptNotes);
        if (then < 0 || then >= keptNotes) return -1;
        const KeptAnalysisWrite::Run& run = kw.runs[static_cast<size_t>(then)];
        if (i >= count - suffix && i > prefix && run.first + count == i + keptCount) return then;
        if (then == next && keptCount == count && kw.runs.back().end <= prefix && run.first == i) return then;
        return -1;
    };
    for (; k < noteCount; ++k) {
        if (reuses && k > 0) {
            keptFrom = restKept(k);
            if (keptFrom >= 0) break;
        }
        const juce::ValueTree note = noteTrack.tree.getChild(k);
        const size_t first = i;
        // A run that reads only the analysis's unchanged start or end is the kept one.
        if (!(reuses && keptRunFrom(k, i))) {
            while (i < count) {
                const size_t index = i++;
                const std::string& phoneme = phonemes[index];
                if (IsSilence(phoneme)) continue;
                if (EndsGroup(positionsInNote[index])) break;
            }
        }
        const KeptAnalysisWrite::Run run{first, i};
        if (keeps) {
            runs.push_back(run);
            notes.push_back(note);
        }
        if (reuses) {
            const KeptAnalysisWrite& kw = *kept;
            const int keptNotes = static_cast<int>(kw.notes.size());
            const size_t keptCount = kw.phonemes.size();
            int then = -1;
            KeptAnalysisWrite::Run keptRun = run;
            if (run.end <= prefix) {
                then = k;
            } else if (run.first >= count - suffix) {
                then = k - (noteCount - keptNotes);
                keptRun = {run.first - count + keptCount, run.end - count + keptCount};
            }
            if (then >= 0 && then < keptNotes && kw.notes[static_cast<size_t>(then)] == note &&
                kw.runs[static_cast<size_t>(then)].first == keptRun.first &&
                kw.runs[static_cast<size_t>(then)].end == keptRun.end && !kw.changes.Has(note))
                continue;
        }

        juce::String text;
        int language = defaultLanguage;
        size_t written = 0;
        size_t previous = 0;
        for (size_t index = run.first; index < run.end; ++index) {
            const std::string& phoneme = phonemes[index];
            if (IsSilence(phoneme) || IsBreath(phoneme)) continue;
            if (written == 0 && languagesFit) language = static_cast<int>(languages[index]);
            if (textsFit) {
                if (written > 0) text += EndsGroup(positionsInSyllable[previous]) ? "|" : ",";
                text += texts.Of(phoneme);
            }
            previous = index;
            ++written;
        }
        if (textsFit) noteTrack.SetPhoneme(k, text);
        if (languagesFit) noteTrack.SetAnalyzedNoteLanguage(k, language);
        if (textsFit && alsoAsDefault) noteTrack.SetDefaultPhoneme(k, text);
    }
    if (!keeps) return;
    kept->held = true;
    kept->reading = change != nullptr ? change->state : 0;
    kept->changes.Clear();
    kept->asDefault = alsoAsDefault;
    kept->defaultLanguage = defaultLanguage;
    // The kept runs from keptFrom on move with the analysis's end; the walked notes
    // take the place of those between.
    const size_t keptCount = kept->phonemes.size();
    if (reuses) {
        const size_t keptEnd = keptFrom >= 0 ? static_cast<size_t>(keptFrom) : kept->runs.size();
        if (count != keptCount) {
            for (size_t r = keptEnd; r < kept->runs.size(); ++r) {
                kept->runs[r].first = kept->runs[r].first + count - keptCount;
                kept->runs[r].end = kept->runs[r].end + count - keptCount;
            }
        }
        SpliceBetween(kept->runs, keptStart, keptEnd, runs);
        SpliceBetween(kept->notes, keptStart, keptEnd, notes);
    } else {
        kept->notes = std::move(notes);
        kept->runs = std::move(runs);
    }
    ReplaceBetween(kept->phonemes, phonemes, prefix, suffix);
    ReplaceBetween(kept->inNote, positionsInNote, prefix, suffix);
    ReplaceBetween(kept->inSyllable, positionsInSyllable, prefix, suffix);
    ReplaceBetween(kept->languages, languages, prefix, suffix);
}

}  // namespace cantelo
