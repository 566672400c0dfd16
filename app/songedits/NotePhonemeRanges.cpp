#include "app/songedits/NotePhonemeRanges.h"

#include "app/common/ScoreIds.h"
#include "app/document/NoteTrack.h"

namespace cantelo {

juce::StringArray SplitPhonemeTokens(const juce::String& phonemes) {
    juce::StringArray tokens;
    tokens.addTokens(phonemes, ",|", "");
    return tokens;
}

// The separators are ASCII, so the UTF-8 text is cut at the same places.
std::vector<std::string> SplitPhonemeTokensUtf8(const juce::String& phonemes) {
    std::vector<std::string> tokens;
    if (phonemes.isEmpty()) return tokens;
    const std::string text = phonemes.toStdString();
    size_t start = 0;
    for (;;) {
        const size_t end = text.find_first_of(",|", start);
        tokens.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return tokens;
        start = end + 1;
    }
}

bool MatchNotePhonemes(const juce::ValueTree& note, const std::vector<std::string>& labels, size_t from, size_t& first,
                       size_t& end) {
    if (!note.hasProperty(ScoreIds::Clock) || !note.hasProperty(ScoreIds::Phoneme)) return false;
    if (static_cast<int>(note[ScoreIds::Clock]) < 0) return false;
    const std::vector<std::string> wanted = SplitPhonemeTokensUtf8(note[ScoreIds::Phoneme].toString());
    if (wanted.empty()) return false;

    for (size_t start = from; start < labels.size(); ++start) {
        if (labels[start] != wanted[0]) continue;
        size_t matched = 1;
        while (matched < wanted.size() && start + matched < labels.size() && labels[start + matched] == wanted[matched])
            ++matched;
        if (matched == wanted.size()) {
            first = start;
            end = start + matched;
            return true;
        }
        if (start + matched >= labels.size()) return false;
    }
    return false;
}

bool FindNotePhonemeRange(const NoteTrack& notes, int noteIndex, const std::vector<std::string>& labels, int& first,
                          int& count) {
    return NotePhonemeWalk(notes, labels).Find(noteIndex, first, count);
}

bool NotePhonemeWalk::Find(int noteIndex, int& first, int& count) {
    if (noteIndex < 0 || noteIndex >= notes.GetNumEvents()) return false;
    if (noteIndex < next - 1) {
        next = 0;
        from = 0;
        lastFound = false;
    }
    while (next <= noteIndex) {
        lastFound = MatchNotePhonemes(notes.tree.getChild(next), labels, from, lastFirst, lastEnd);
        if (lastFound) from = lastEnd;
        ++next;
    }
    if (!lastFound) return false;
    first = static_cast<int>(lastFirst);
    count = static_cast<int>(lastEnd - lastFirst);
    return true;
}

}  // namespace cantelo
