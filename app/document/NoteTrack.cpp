#include "app/document/NoteTrack.h"

#include <algorithm>

#include "app/common/ScoreIds.h"
#include "app/common/TextFromBytes.h"
#include "app/document/EventProperties.h"

namespace cantelo {

namespace {

constexpr int kSemitonesPerOctave = 12;
constexpr int kMinimumNotePropertyCount = 6;

int64_t StartOf(const juce::ValueTree& note) {
    return static_cast<int>(note[ScoreIds::Clock]);
}

int64_t EndOf(const juce::ValueTree& note) {
    return StartOf(note) + static_cast<int>(note[ScoreIds::Duration]);
}

void SetFlagWhenTrue(juce::ValueTree& note, const juce::Identifier& property, bool flag) {
    if (flag) note.setProperty(property, true, nullptr);
}

// The first note that ends after clock, found by halving: in a track free of overlaps the
// ends rise with the starts. Where notes overlap (some kept during a ReplaceMany) the note
// before the result still ends at or before clock.
int FirstNoteEndingAfter(const juce::ValueTree& trackTree, int64_t clock) {
    int first = 0;
    int last = trackTree.getNumChildren();
    while (first < last) {
        const int middle = first + (last - first) / 2;
        if (EndOf(trackTree.getChild(middle)) > clock)
            last = middle;
        else
            first = middle + 1;
    }
    return first;
}

bool Contains(const std::vector<juce::ValueTree>& trees, const juce::ValueTree& tree) {
    return std::find(trees.begin(), trees.end(), tree) != trees.end();
}

}  // namespace

NoteTrack::NoteTrack() : EventTrack(ScoreIds::Score) {}

juce::ValueTree NoteTrack::MakeEvent(int clock, int duration, const std::string& lyricUtf8, int noteNumber,
                                     int slurKind, int syllabic, bool accent, bool staccato, bool breath,
                                     int noteLanguage, bool doReMi) {
    juce::ValueTree note(ScoreIds::Note);
    note.setProperty(ScoreIds::Clock, std::max(clock, 0), nullptr);
    note.setProperty(ScoreIds::Duration, std::max(duration, 0), nullptr);
    note.setProperty(ScoreIds::PitchStep, noteNumber % kSemitonesPerOctave, nullptr);
    note.setProperty(ScoreIds::PitchOctave, noteNumber / kSemitonesPerOctave, nullptr);
    juce::String lyric = TextFromBytes(lyricUtf8);
    // A leading "-" marks a syllable that continues the word of the note before.
    const auto syllabicCode = static_cast<uint64_t>(syllabic);
    if (syllabicCode == nwsinger2::kNWSyllabicMiddle || syllabicCode == nwsinger2::kNWSyllabicEnd) lyric = "-" + lyric;
    note.setProperty(ScoreIds::Lyric, lyric, nullptr);
    note.setProperty(ScoreIds::Syllabic, syllabic, nullptr);
    SetFlagWhenTrue(note, ScoreIds::Accent, accent);
    SetFlagWhenTrue(note, ScoreIds::Staccato, staccato);
    SetFlagWhenTrue(note, ScoreIds::Breath, breath);
    note.setProperty(ScoreIds::NoteLanguage, noteLanguage, nullptr);
    SetFlagWhenTrue(note, ScoreIds::SlurStart, static_cast<uint64_t>(slurKind) == nwsinger2::kNWSlurStart);
    SetFlagWhenTrue(note, ScoreIds::SlurStop, static_cast<uint64_t>(slurKind) == nwsinger2::kNWSlurStop);
    SetFlagWhenTrue(note, ScoreIds::DoReMi, doReMi);
    return note;
}

bool NoteTrack::IsValidEvent(const juce::ValueTree& event) const {
    if (!event.hasType(ScoreIds::Note) || event.getNumProperties() < kMinimumNotePropertyCount) return false;
    for (const auto* property :
         {&ScoreIds::Clock, &ScoreIds::Duration, &ScoreIds::PitchStep, &ScoreIds::PitchOctave, &ScoreIds::Syllabic}) {
        if (!HoldsIntProperty(event, *property)) return false;
    }
    if (!event.hasProperty(ScoreIds::Lyric) || !event[ScoreIds::Lyric].isString()) return false;
    return static_cast<int>(event[ScoreIds::Duration]) > 0;
}

void NoteTrack::Clear(juce::UndoManager* undoManager) {
    tree.removeAllChildren(undoManager);
}

bool NoteTrack::Replace(int, const juce::ValueTree&, juce::UndoManager*) {
    return false;
}

bool NoteTrack::ReplaceMany(const std::vector<int>& indices, const std::vector<juce::ValueTree>& events,
                            juce::UndoManager* undoManager) {
    modified = true;
    if (indices.empty() || indices.size() != events.size()) return false;

    const std::vector<size_t> order = OrderByDescendingIndex(indices);

    std::vector<juce::ValueTree> oldNotes;
    for (size_t k : order) {
        if (!IsValidEvent(events[k]) || !HasChildAt(indices[k])) return false;
        oldNotes.push_back(tree.getChild(indices[k]));
    }

    // Notes still waiting for their new place are protected from trimming; placed ones are not.
    for (size_t j = 0; j < order.size(); ++j) {
        const std::vector<juce::ValueTree> waiting(oldNotes.begin() + static_cast<std::ptrdiff_t>(j) + 1,
                                                   oldNotes.end());
        PlaceNote(tree, events[order[j]], oldNotes[j], waiting, undoManager);
    }
    return true;
}

bool NoteTrack::Add(const juce::ValueTree& event, juce::UndoManager* undoManager) {
    modified = true;
    if (!IsValidEvent(event)) return false;
    PlaceNote(tree, event, {}, {}, undoManager);
    return true;
}

bool NoteTrack::Remove(int index, juce::UndoManager* undoManager) {
    modified = true;
    if (!HasChildAt(index)) return false;
    tree.removeChild(index, undoManager);
    return true;
}

void NoteTrack::SetAnalyzedNoteLanguage(int index, int language) {
    auto note = tree.getChild(index);
    if (note.isValid()) note.setProperty(ScoreIds::AnalyzedNoteLanguage, language, nullptr);
}

void NoteTrack::SetDefaultPhoneme(int index, const juce::String& phonemes) {
    auto note = tree.getChild(index);
    if (note.isValid()) note.setProperty(ScoreIds::DefaultPhoneme, phonemes, nullptr);
}

void NoteTrack::SetPhoneme(int index, const juce::String& phonemes) {
    auto note = tree.getChild(index);
    if (note.isValid()) note.setProperty(ScoreIds::Phoneme, phonemes, nullptr);
}

// The walk keeps the track sorted and free of overlaps around the new note's span
// [start, end): a note that begins before the span is cut at its start, one that
// reaches past its end is moved to begin there, and one inside it goes. The new
// note goes in before the first note the span touches.
void NoteTrack::PlaceNote(juce::ValueTree& trackTree, const juce::ValueTree& newNote, juce::ValueTree oldNote,
                          const std::vector<juce::ValueTree>& keep, juce::UndoManager* undoManager) {
    const bool hasOld = oldNote.isValid();
    if (hasOld && !oldNote.isAChildOf(trackTree)) return;

    auto takeNewProperties = [&] {
        if (oldNote != newNote) oldNote.copyPropertiesFrom(newNote, undoManager);
    };

    const int64_t start = StartOf(newNote);
    if (!hasOld && trackTree.getNumChildren() == 0) {
        trackTree.appendChild(newNote.createCopy(), undoManager);
        return;
    }

    const int lastIndex = trackTree.getNumChildren() - 1;
    if (start >= EndOf(trackTree.getChild(lastIndex))) {
        if (!hasOld) {
            trackTree.appendChild(newNote.createCopy(), undoManager);
            return;
        }
        takeNewProperties();
        const int oldIndex = trackTree.indexOf(oldNote);
        if (oldIndex != lastIndex) trackTree.moveChild(oldIndex, lastIndex, undoManager);
        return;
    }

    const int64_t end = start + static_cast<int>(newNote[ScoreIds::Duration]);
    bool placed = false;
    // A note that moves (and the notes kept in place while others move) may overlap others for
    // a while, and a loaded song may hold notes that overlap, so a move walks from the first
    // note unless every note ends no earlier than the one before it: then the notes it
    // would pass are those before the first that ends after the new note's start.
    const bool walksFromFirst = hasOld && !(&trackTree == &tree && endOrder.EndsRise());
    for (int i = walksFromFirst ? 0 : FirstNoteEndingAfter(trackTree, start); i < trackTree.getNumChildren();) {
        auto child = trackTree.getChild(i);
        // EndOf without reading the start again: the walk passes every note before the span.
        const int64_t childStart = StartOf(child);
        const int64_t childEnd = childStart + static_cast<int>(child[ScoreIds::Duration]);
        if (childEnd <= start) {
            ++i;
            continue;
        }
        if (placed && childStart > end) break;

        int place = i;
        bool removed = false;
        if (child != oldNote && !Contains(keep, child)) {
            if (childStart < start) {
                child.setProperty(ScoreIds::Duration, static_cast<int>(start - childStart), undoManager);
                place = i + 1;
            } else if (childEnd > end) {
                if (childStart < end) {
                    child.setProperty(ScoreIds::Clock, static_cast<int>(end), undoManager);
                    child.setProperty(ScoreIds::Duration, static_cast<int>(childEnd - end), undoManager);
                }
            } else {
                trackTree.removeChild(i, undoManager);
                removed = true;
            }
        }

        if (!placed) {
            int newIndex = place;
            if (!hasOld) {
                trackTree.addChild(newNote.createCopy(), place, undoManager);
            } else {
                takeNewProperties();
                if (child != oldNote) {
                    const int oldIndex = trackTree.indexOf(oldNote);
                    newIndex = oldIndex < place ? place - 1 : place;
                    trackTree.moveChild(oldIndex, newIndex, undoManager);
                } else {
                    newIndex = trackTree.getChild(i) == oldNote ? i : trackTree.indexOf(oldNote);
                }
            }
            placed = true;
            i = newIndex + 1;
            continue;
        }
        if (!removed) ++i;
    }
}

}  // namespace cantelo
