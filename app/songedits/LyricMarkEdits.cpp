/*
 * For each note with a lyric, first trades marks listed under a symbol for that symbol's property
 * on the note, then strips the remaining marks with ExtractLyricMarks. The order matters, as the
 * second step would take the symbols' marks too.
 */
#include "app/songedits/LyricMarkEdits.h"

#include "app/common/CommonUtilities.h"
#include "app/common/ScoreIds.h"

namespace cantelo {

namespace LyricMarkEdits {

RemovedMarks MoveSymbolsToNoteProperties(juce::ValueTree notes, const juce::ValueTree& symbols,
                                         juce::UndoManager* undoManager) {
    juce::String removedMarks;
    RemovedMarks removed;
    for (auto note : notes) {
        juce::String lyric = note[ScoreIds::Lyric].toString();
        if (lyric.isEmpty()) continue;
        for (int p = 0; p < symbols.getNumProperties(); ++p) {
            const juce::Identifier symbol = symbols.getPropertyName(p);
            const juce::var& marks = symbols[symbol];
            if (!marks.isArray()) continue;
            for (const auto& mark : *marks.getArray()) {
                const juce::String text = mark.toString();
                // With the list "v", "^" and the lyric "la^v", "v" goes, the property is set and
                // the search ends, leaving "^" to later symbols or ExtractLyricMarks.
                if (text.isEmpty() || !lyric.contains(text)) continue;
                lyric = lyric.replace(text, "");
                note.setProperty(ScoreIds::Lyric, lyric, undoManager);
                note.setProperty(symbol, true, undoManager);
                break;
            }
        }
        juce::String marks;
        // The count and the returned marks cover only what this step removes, not marks that
        // became properties.
        note.setProperty(ScoreIds::Lyric, CommonUtilities::ExtractLyricMarks(lyric, marks), undoManager);
        if (marks.isEmpty()) continue;
        ++removed.notes;
        removedMarks += marks;
    }
    // Each mark once, in the order of the mark lists.
    if (removed.notes > 0) CommonUtilities::ExtractLyricMarks(removedMarks, removed.marks);
    return removed;
}

}  // namespace LyricMarkEdits

}  // namespace cantelo
