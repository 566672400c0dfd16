/*
 * Walks the notes in order, finds the labels sung by those touching the range, and looks for the
 * first token that is a vowel in the note's language. The boundary in front of that label moves to
 * the note's start, and AlignBoundary drags its neighbours along and restores the spacing. The
 * list is changed in place, so a later note works on values an earlier one may have moved.
 */
#include "app/songedits/VowelAlignment.h"

#include <algorithm>

#include "app/common/LanguageConstants.h"
#include "app/common/ScoreIds.h"
#include "app/document/NoteTrack.h"
#include "app/document/TempoTrack.h"
#include "app/songedits/NotePhonemeRanges.h"

namespace cantelo {

namespace {

constexpr double kSpacing = 0.005;
constexpr double kSpacingTest = 0.0050000001;

// Moves the boundary k to time t, the four values on each side by shrinking shares of
// the move, then restores at least 5 ms between neighbours outwards.
void AlignBoundary(std::vector<double>& v, int k, double t) {
    // For a move of +0.1 s, s is 0.02, so the neighbours shift by 0.08, 0.06, 0.04 and 0.02 going
    // outwards.
    const double s = (t - v[static_cast<size_t>(k)]) * 0.2;
    v[static_cast<size_t>(k)] = t;
    for (int j = 1; j <= 4; ++j) {
        double& value = v[static_cast<size_t>(k - j)];
        value = std::min(value + (5 - j) * s, v[static_cast<size_t>(k - j + 1)] - kSpacing);
    }
    for (int j = 1; j <= 4; ++j) {
        double& value = v[static_cast<size_t>(k + j)];
        value = std::max(value + (5 - j) * s, v[static_cast<size_t>(k + j - 1)] + kSpacing);
    }
    // Beyond those four, values move only where squeezed; the walk ends at the first gap wide
    // enough.
    for (int i = k - 4; i > 0 && v[static_cast<size_t>(i)] - v[static_cast<size_t>(i - 1)] < kSpacingTest; --i)
        v[static_cast<size_t>(i - 1)] = v[static_cast<size_t>(i)] - kSpacing;
    for (size_t i = static_cast<size_t>(k + 5); i < v.size() && v[i] - v[i - 1] < kSpacingTest; ++i)
        v[i] = v[i - 1] + kSpacing;
}

}  // namespace

void AlignVowelsToNoteStarts(const NoteTrack& notes, const TempoTrack& tempo, const std::vector<std::string>& labels,
                             int voiceLanguage, int lo, int hi, const VowelPhonemeTables& tables,
                             std::vector<double>& timing) {
    if (!tables.vowels) return;
    NotePhonemeWalk walk(notes, labels);
    for (int index = 0; index < notes.GetNumEvents(); ++index) {
        const juce::ValueTree note = notes.tree.getChild(index);
        const int clock = note[ScoreIds::Clock];
        // A note ending exactly at lo is skipped, while one starting exactly at hi is still
        // aligned.
        if (clock > hi || clock + static_cast<int>(note[ScoreIds::Duration]) <= lo) continue;
        int first = 0;
        int count = 0;
        if (!walk.Find(index, first, count) || count <= 0 ||
            timing.size() < static_cast<size_t>(first + count) * 5)
            continue;
        const int language =
            SingerConstants::LanguageIDFromNoteLanguage(note[ScoreIds::AnalyzedNoteLanguage], voiceLanguage);
        const juce::StringArray vowels = tables.vowels(language);
        if (vowels.isEmpty()) continue;
        const juce::String marks = tables.suffixes ? tables.suffixes(language).joinIntoString("") : juce::String();
        const juce::StringArray tokens = SplitPhonemeTokens(note[ScoreIds::Phoneme].toString());
        for (int i = 0; i < count; ++i) {
            const juce::String token = (i < tokens.size() ? tokens[i] : juce::String()).removeCharacters(marks);
            if (!vowels.contains(token)) continue;
            // The last value of the label before: first 2 and i 0 give 9. Label 0 gives -1 and is
            // left alone.
            const int k = 5 * (first + i) - 1;
            if (k >= 4 && static_cast<size_t>(k + 4) < timing.size())
                AlignBoundary(timing, k, tempo.ClockToSeconds(clock));
            break;
        }
    }
}

}  // namespace cantelo
