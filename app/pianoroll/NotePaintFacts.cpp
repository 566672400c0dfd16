/*
 * Reads the properties that painting needs out of a note's tree into plain fields, one note at a
 * time or for a whole list, so that paint loops can use them without further lookups. The values
 * are a snapshot and have to be gathered again when a note changes.
 */
#include "app/pianoroll/NotePaintFacts.h"

#include "app/common/LyricNotation.h"
#include "app/common/ScoreIds.h"
#include "app/pianoroll/NoteAreaView.h"

namespace cantelo {

namespace {

// Only a property that holds a real bool counts: a missing one, or a number such as 1, gives
// false.
bool IsTrue(const juce::ValueTree& note, const juce::Identifier& id) {
    const juce::var* value = note.getPropertyPointer(id);
    return value != nullptr && value->isBool() && static_cast<bool>(*value);
}

}  // namespace

// The members are set in the order they are declared, so valid must stay ahead of the clocks and
// the key that test it. The flags and the lyric need no test, since an invalid tree has no
// properties and gives false and empty text.
NotePaintFacts::NotePaintFacts(const juce::ValueTree& note, bool withLyric)
    : valid(note.isValid()),
      clock(valid ? static_cast<int>(note[ScoreIds::Clock]) : 0),
      endClock(valid ? NoteEndClock(note) : 0),
      key(valid ? NoteAreaView::KeyOfNote(note) : 0),
      breath(IsTrue(note, ScoreIds::Breath)),
      staccato(IsTrue(note, ScoreIds::Staccato)),
      accent(IsTrue(note, ScoreIds::Accent)),
      slurStart(IsTrue(note, ScoreIds::SlurStart)),
      slurStop(IsTrue(note, ScoreIds::SlurStop)),
      lyric(withLyric ? SingerConstants::GetLyricPart(note[ScoreIds::Lyric].toString()) : juce::String()) {}

std::vector<NotePaintFacts> GatherNotePaintFacts(const std::vector<NoteEntry>& entries) {
    std::vector<NotePaintFacts> facts;
    facts.reserve(entries.size());
    for (const auto& entry : entries) facts.emplace_back(entry.note);
    return facts;
}

}  // namespace cantelo
