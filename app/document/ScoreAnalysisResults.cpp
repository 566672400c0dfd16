// The analysis results of Score: phonemes and languages stored on the notes.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/common/TextFromBytes.h"
#include "app/document/Score.h"

namespace cantelo {

namespace {

constexpr uint64_t kPositionLast = 2;
constexpr uint64_t kPositionOnly = 3;

bool EndsGroup(uint64_t position) {
    return position == kPositionLast || position == kPositionOnly;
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
            if (phoneme == "sil" || phoneme == "pau") continue;
            if (phoneme != "br") group.push_back(index);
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

// GroupPhonemesByNote's walk, each group read as it is found.
void Score::ApplyAnalysis(const std::vector<std::string>& phonemes, const std::vector<uint64_t>& positionsInNote,
                          const std::vector<uint64_t>& positionsInSyllable, const std::vector<uint64_t>& languages,
                          int defaultLanguage, bool alsoAsDefault) {
    const bool textsFit = phonemes.size() == positionsInNote.size() && phonemes.size() == positionsInSyllable.size();
    const bool languagesFit = languages.size() == positionsInNote.size() && languages.size() == phonemes.size();
    if (!textsFit && !languagesFit) return;
    PhonemeTexts texts;
    const int noteCount = noteTrack.GetNumEvents();
    size_t i = 0;
    for (int k = 0; k < noteCount; ++k) {
        juce::String text;
        int language = defaultLanguage;
        size_t kept = 0;
        size_t previous = 0;
        while (i < phonemes.size() && i < positionsInNote.size()) {
            const size_t index = i++;
            const std::string& phoneme = phonemes[index];
            if (phoneme == "sil" || phoneme == "pau") continue;
            if (phoneme != "br") {
                if (kept == 0 && languagesFit) language = static_cast<int>(languages[index]);
                if (textsFit) {
                    if (kept > 0) text += EndsGroup(positionsInSyllable[previous]) ? "|" : ",";
                    text += texts.Of(phoneme);
                }
                previous = index;
                ++kept;
            }
            if (EndsGroup(positionsInNote[index])) break;
        }
        if (textsFit) noteTrack.SetPhoneme(k, text);
        if (languagesFit) noteTrack.SetAnalyzedNoteLanguage(k, language);
        if (textsFit && alsoAsDefault) noteTrack.SetDefaultPhoneme(k, text);
    }
}

}  // namespace cantelo
