#include "app/songedits/NotePhonemeRanges.h"

#include <string_view>

#include "app/common/ScoreIds.h"
#include "app/document/NoteTrack.h"
#include "app/songedits/NoteOrderBreaks.h"
#include "app/songedits/RangeEvents.h"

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

// The tokens are read in place from the text's UTF-8 bytes, one at a time as the match
// needs them: SplitPhonemeTokensUtf8's cut without a copy of each token.
bool MatchNotePhonemes(const juce::ValueTree& note, const std::vector<std::string>& labels, size_t from, size_t& first,
                       size_t& end) {
    if (!note.hasProperty(ScoreIds::Clock) || !note.hasProperty(ScoreIds::Phoneme)) return false;
    if (static_cast<int>(note[ScoreIds::Clock]) < 0) return false;
    const juce::String phonemes = note[ScoreIds::Phoneme].toString();
    if (phonemes.isEmpty()) return false;
    const std::string_view text(phonemes.toRawUTF8(), phonemes.getNumBytesAsUTF8());
    constexpr std::string_view kSeparators = ",|";
    const size_t firstCut = text.find_first_of(kSeparators);
    const std::string_view firstToken = text.substr(0, firstCut);

    for (size_t start = from; start < labels.size(); ++start) {
        if (labels[start] != firstToken) continue;
        size_t matched = 1;
        // Where the token last matched ends: npos once it was the last.
        size_t cut = firstCut;
        while (cut != std::string_view::npos && start + matched < labels.size()) {
            const size_t begin = cut + 1;
            const size_t next = text.find_first_of(kSeparators, begin);
            const std::string_view token =
                text.substr(begin, next == std::string_view::npos ? std::string_view::npos : next - begin);
            if (labels[start + matched] != token) break;
            ++matched;
            cut = next;
        }
        if (cut == std::string_view::npos) {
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

NotePhonemeWalk::NotePhonemeWalk(const NoteTrack& notes, const std::vector<std::string>& labels)
    : notes(notes), noteCount(notes.GetNumEvents()), labels(labels) {}

// The cut gives an entry for every note the walk reaches, so they are made room for at once.
NotePhonemeWalk::NotePhonemeWalk(const NoteTrack& notes, const std::vector<std::string>& labels,
                                 const std::vector<PhonemeSegment>* cut, bool inNoteOrder)
    : notes(notes), noteCount(notes.GetNumEvents()), labels(labels), cut(cut) {
    if (cut == nullptr) return;
    wholeCutTrusted = inNoteOrder && TrustsWholeCut();
    if (!wholeCutTrusted) segmentOfNote.reserve(static_cast<size_t>(noteCount));
}

// In note order, each note has at most one segment, the notes' indices rise along the cut
// and every segment holds its labels as one run: the walk would take every note's
// segment, and skip every note without one, but where a segment at tick 0 has a note
// without a Clock. With no segment out of order those segments all come first.
bool NotePhonemeWalk::TrustsWholeCut() const {
    const PhonemeSegment* first = FirstNoteSegment(*cut);
    if (first != nullptr && (first->noteIndex < 0 || first->first < 0)) return false;
    for (const PhonemeSegment& segment : *cut) {
        if (segment.start > 0) break;
        if (!segment.gap && segment.start == 0 && !notes.tree.getChild(segment.noteIndex).hasProperty(ScoreIds::Clock))
            return false;
    }
    return true;
}

// The note segments' indices rise along the cut, and no two gaps stand together: the
// halving steps over the gap it lands on.
const PhonemeSegment* NotePhonemeWalk::SegmentOfNote(int noteIndex) const {
    const std::vector<PhonemeSegment>& segments = *cut;
    size_t low = 0;
    size_t high = segments.size();
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        size_t k = middle;
        while (k < high && segments[k].gap) ++k;
        if (k == high) {
            high = middle;
        } else if (segments[k].noteIndex < noteIndex) {
            low = k + 1;
        } else {
            high = middle;
        }
    }
    while (low < segments.size() && segments[low].gap) ++low;
    return low < segments.size() && segments[low].noteIndex == noteIndex ? &segments[low] : nullptr;
}

void NotePhonemeWalk::TrustCutUpTo(int noteIndex) {
    while (!trustEnded && trusted <= noteIndex) {
        while (nextSegment < cut->size() && (*cut)[nextSegment].gap) ++nextSegment;
        const bool hasSegment = nextSegment < cut->size() && (*cut)[nextSegment].noteIndex == trusted;
        if (!hasSegment) {
            // The cut skips a note before the song's start or without phonemes, and so does the match.
            segmentOfNote.push_back(-1);
            ++trusted;
            continue;
        }
        const PhonemeSegment& segment = (*cut)[nextSegment];
        const bool oneRun = segment.end - segment.first ==
                            RangeEvents::kTimingValuesPerPhoneme * static_cast<int>(segment.phonemes.size());
        // A segment starts at its note's Clock, read as 0 where the note has none: only a
        // note at 0 is looked at.
        if (!oneRun || (segment.start == 0 && !notes.tree.getChild(trusted).hasProperty(ScoreIds::Clock))) {
            trustEnded = true;
            return;
        }
        segmentOfNote.push_back(static_cast<int>(nextSegment));
        trustedFrom = static_cast<size_t>(segment.end / RangeEvents::kTimingValuesPerPhoneme);
        ++nextSegment;
        ++trusted;
    }
}

bool NotePhonemeWalk::Find(int noteIndex, int& first, int& count) {
    if (noteIndex < 0 || noteIndex >= noteCount) return false;
    if (wholeCutTrusted) {
        const PhonemeSegment* segment = SegmentOfNote(noteIndex);
        if (segment == nullptr) return false;
        first = segment->first / RangeEvents::kTimingValuesPerPhoneme;
        count = static_cast<int>(segment->phonemes.size());
        return true;
    }
    if (cut != nullptr) {
        TrustCutUpTo(noteIndex);
        if (noteIndex < trusted) {
            const int at = segmentOfNote[static_cast<size_t>(noteIndex)];
            if (at < 0) return false;
            const PhonemeSegment& segment = (*cut)[static_cast<size_t>(at)];
            first = segment.first / RangeEvents::kTimingValuesPerPhoneme;
            count = static_cast<int>(segment.phonemes.size());
            return true;
        }
    }
    if (noteIndex < next - 1 || next < trusted) {
        next = trusted;
        from = trustedFrom;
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
