/*
 * Moves a song between its stored tree and the editable tracks, and does the small jobs that span
 * tracks. Loading sorts each event list by Clock and feeds it to the tracks one event at a time;
 * saving copies the tracks into a new tree, merging keys, dynamics and notes into one sorted list.
 * Tempo, time signature and key are reached through pointers that may lead to borrowed tracks, so
 * loading without the skip flags replaces events that other users of those tracks see too. While
 * notifications are on, a watcher listens to all five track trees.
 */
#include "app/document/Score.h"

#include <algorithm>
#include <array>

#include "app/common/ScoreIds.h"
#include "app/common/TickTime.h"
#include "app/document/EventProperties.h"

namespace cantelo {

// Turns every change of the tracks' trees into the score's change message; the
// broadcaster coalesces a burst of them into one message on the message thread.
class Score::TrackChangeWatcher : public juce::ValueTree::Listener {
public:
    explicit TrackChangeWatcher(Score& scoreToWatch) : score(scoreToWatch) {
        for (auto* tree : Trees()) tree->addListener(this);
    }

    ~TrackChangeWatcher() override {
        for (auto* tree : Trees()) tree->removeListener(this);
    }

    void valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier&) override { score.sendChangeMessage(); }
    void valueTreeChildAdded(juce::ValueTree&, juce::ValueTree&) override { score.sendChangeMessage(); }
    void valueTreeChildRemoved(juce::ValueTree&, juce::ValueTree&, int) override { score.sendChangeMessage(); }
    void valueTreeChildOrderChanged(juce::ValueTree&, int, int) override { score.sendChangeMessage(); }
    void valueTreeRedirected(juce::ValueTree&) override { score.sendChangeMessage(); }

private:
    // Pointers to the tracks' own tree objects, not copies: JUCE registers a listener on one
    // ValueTree object, so a copy would lose it. The score's track pointers must stay the same
    // while a watcher exists, or the destructor would unregister from other trees.
    std::array<juce::ValueTree*, 5> Trees() const {
        return {&score.tempoTrack->tree, &score.timeSignatureTrack->tree, &score.keyTrack->tree,
                &score.dynamicsTrack.tree, &score.noteTrack.tree};
    }

    Score& score;
};

namespace {

// Sorts an event list of a song by Clock, then hands each event to the track.
void LoadTrack(juce::ValueTree events, EventTrack& track, juce::UndoManager* undoManager) {
    // A missing list leaves the track as it was; a list that is present but empty clears it.
    if (!events.isValid()) return;
    EventTrack::SortByClock(events, nullptr);
    track.Clear(undoManager);
    for (const auto& event : events) track.Add(event, undoManager);
}

}  // namespace

// The own tracks are declared after the pointers and are not yet constructed here, so only their
// addresses may be taken.
Score::Score(TempoTrack* tempo, TimeSignatureTrack* timeSignature, KeyTrack* key)
    : tempoTrack(tempo != nullptr ? tempo : &ownTempoTrack),
      timeSignatureTrack(timeSignature != nullptr ? timeSignature : &ownTimeSignatureTrack),
      keyTrack(key != nullptr ? key : &ownKeyTrack) {}

// Defined here because the unique_ptr needs the complete TrackChangeWatcher to delete it. The
// watcher is the last member, so it goes first, while the tracks it unregisters from still exist.
Score::~Score() = default;

void Score::LoadFromSong(juce::ValueTree& song, juce::UndoManager* undoManager, bool skipTempo, bool skipBeatAndKey) {
    if (!song.isValid() || !song.hasType(ScoreIds::Song)) return;
    if (!skipTempo) {
        juce::ValueTree tempos = song.getChildWithName(ScoreIds::Tempo);
        TempoTrack::ClampTempos(tempos);
        // Stays alive to the end of the block, so it spans both the clearing and the adding.
        const TempoTrack::Batch batch(*tempoTrack);
        LoadTrack(tempos, *tempoTrack, undoManager);
    }
    if (!skipBeatAndKey) LoadTrack(song.getChildWithName(ScoreIds::Beat), *timeSignatureTrack, undoManager);

    auto events = song.getChildWithName(ScoreIds::Score);
    // Without a Score list the keys, dynamics and notes stay as they are, though tempo and beat
    // may already be replaced.
    if (!events.isValid()) return;
    EventTrack::SortByClock(events, nullptr);
    if (!skipBeatAndKey) keyTrack->Clear(undoManager);
    dynamicsTrack.Clear(undoManager);
    noteTrack.Clear(undoManager);
    for (const auto& event : events) {
        if (event.hasType(ScoreIds::Key)) {
            if (!skipBeatAndKey) keyTrack->Add(event, undoManager);
        } else if (event.hasType(ScoreIds::Dynamics)) {
            dynamicsTrack.Add(event, undoManager);
        } else if (event.hasType(ScoreIds::Note)) {
            noteTrack.Add(event, undoManager);
        }
    }
}

juce::ValueTree Score::CreateSongTree() const {
    juce::ValueTree song(ScoreIds::Song);
    song.appendChild(tempoTrack->tree.createCopy(), nullptr);
    song.appendChild(timeSignatureTrack->tree.createCopy(), nullptr);

    juce::ValueTree events(ScoreIds::Score);
    events.setProperty(ScoreIds::PhonemeSeparatedBySyllable, true, nullptr);
    for (const auto& key : keyTrack->tree) events.appendChild(key.createCopy(), nullptr);
    for (const auto& dynamics : dynamicsTrack.tree) events.appendChild(dynamics.createCopy(), nullptr);
    for (const auto& note : noteTrack.tree) {
        auto copy = note.createCopy();
        // Kept so that the song sings the same even when a later analysis reads the lyric otherwise.
        if (!copy.hasProperty(ScoreIds::PastAnalyzedPhoneme))
            copy.setProperty(ScoreIds::PastAnalyzedPhoneme, note.getProperty(ScoreIds::DefaultPhoneme, juce::String()),
                             nullptr);
        // Copies go in because a ValueTree can have only one parent; the track's own note must
        // stay in its track.
        events.appendChild(copy, nullptr);
    }
    EventTrack::SortByClock(events, nullptr);
    song.appendChild(events, nullptr);
    return song;
}

// Only the last child of each track is read, so the tracks must be in Clock order. With the last
// mark at 3840 and a last note at 1920 lasting 960, the result is max(3840, 2880) = 3840.
int Score::GetEndClock() const {
    int end = -1;
    for (const EventTrack* track :
         {static_cast<const EventTrack*>(tempoTrack), static_cast<const EventTrack*>(timeSignatureTrack),
          static_cast<const EventTrack*>(keyTrack), static_cast<const EventTrack*>(&dynamicsTrack)}) {
        if (track->GetNumEvents() > 0)
            end = std::max(end, static_cast<int>(track->tree.getChild(track->GetNumEvents() - 1)[ScoreIds::Clock]));
    }
    if (noteTrack.GetNumEvents() > 0) {
        const auto last = noteTrack.tree.getChild(noteTrack.GetNumEvents() - 1);
        // Added in 64 bits, since a late clock plus a long duration can exceed an int.
        const int64_t noteEnd =
            static_cast<int64_t>(static_cast<int>(last[ScoreIds::Clock])) + static_cast<int>(last[ScoreIds::Duration]);
        end = std::max(end, TickTime::ClampToInt(noteEnd));
    }
    return end;
}

void Score::SetDefaultNoteLanguage(int language) {
    if (language == 0) return;
    // The loop variable is a handle to the shared node, so setting a property on it changes the
    // track's note.
    for (auto note : noteTrack.tree) {
        const bool hasLanguage =
            note.hasProperty(ScoreIds::NoteLanguage) && ToIntSafely(note[ScoreIds::NoteLanguage]) != 0;
        if (!hasLanguage) note.setProperty(ScoreIds::NoteLanguage, language, nullptr);
    }
}

void Score::ClearPastAnalyzedPhonemes(bool phonemeSeparatedBySyllable) {
    for (auto note : noteTrack.tree) {
        if (!note.hasProperty(ScoreIds::PastAnalyzedPhoneme)) continue;
        juce::String current = ToTextSafely(note.getProperty(ScoreIds::DefaultPhoneme, juce::String()));
        // Songs from before syllables were marked joined every phoneme with ",".
        if (!phonemeSeparatedBySyllable) current = current.replaceCharacter('|', ',');
        // An equal text adds nothing to DefaultPhoneme and is dropped; a differing one stays. With
        // the flag false, a default of "k|a" is compared as "k,a", so a stored "k,a" is removed.
        if (ToTextSafely(note[ScoreIds::PastAnalyzedPhoneme]) == current)
            note.removeProperty(ScoreIds::PastAnalyzedPhoneme, nullptr);
    }
}

void Score::SetChangeNotificationsEnabled(bool enabled) {
    if (enabled == AreChangeNotificationsEnabled()) return;
    // Resetting the pointer destroys the watcher, which takes its listeners off the trees.
    changeWatcher = enabled ? std::make_unique<TrackChangeWatcher>(*this) : nullptr;
}

bool Score::AreChangeNotificationsEnabled() const {
    return changeWatcher != nullptr;
}

}  // namespace cantelo
