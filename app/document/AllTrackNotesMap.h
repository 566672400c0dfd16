#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <map>
#include <memory>

namespace cantelo {

// The notes and tempo map of every song track, published for the other tracks'
// piano rolls: one "OtherNotes" tree per track identifier, holding a copy of the
// track's "Score" note tree and of its "Tempo" tree. One map serves the whole
// process while anything holds it.
class AllTrackNotesMap {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // On the thread that changed the map, without the map's lock.
        virtual void NotesChanged(const juce::Uuid& track) = 0;
    };

    static std::shared_ptr<AllTrackNotesMap> GetShared();

    // Stores a deep copy of the tree as the track's entry, then tells the listeners.
    void SetNotes(const juce::Uuid& track, const juce::ValueTree& notes);
    // Drops the track's entry, then tells the listeners.
    void RemoveNotes(const juce::Uuid& track);
    // Deep copies of the entries, taken under the lock.
    std::map<juce::Uuid, juce::ValueTree> GetSnapshot() const;

    // Listeners are added and removed on the message thread.
    void AddListener(Listener* listener);
    void RemoveListener(Listener* listener);

private:
    void NotifyListeners(const juce::Uuid& track);

    mutable juce::CriticalSection lock;
    std::map<juce::Uuid, juce::ValueTree> notesByTrack;
    juce::ListenerList<Listener> listeners;
};

}  // namespace cantelo
