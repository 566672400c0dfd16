/*
 * Shares one map of note trees among its holders and keeps it isolated from them by deep copies on
 * the way in and out. Changes are made under the lock and announced after it is released.
 */
#include "app/document/AllTrackNotesMap.h"

#include <mutex>

namespace cantelo {

std::shared_ptr<AllTrackNotesMap> AllTrackNotesMap::GetShared() {
    // Handed out while anyone holds it; the next holder after the last one let go gets a new map.
    static std::mutex holderLock;
    // A weak pointer does not keep the map alive. The guard covers both the look-up and the store,
    // so two first callers cannot each make a map.
    static std::weak_ptr<AllTrackNotesMap> holder;
    const std::lock_guard<std::mutex> guard(holderLock);
    std::shared_ptr<AllTrackNotesMap> map = holder.lock();
    if (map == nullptr) {
        map = std::make_shared<AllTrackNotesMap>();
        holder = map;
    }
    return map;
}

void AllTrackNotesMap::SetNotes(const juce::Uuid& track, const juce::ValueTree& notes) {
    {
        const juce::ScopedLock scopedLock(lock);
        // A ValueTree is a handle to shared data; storing the handle itself would let the track's
        // later edits reach the map without the lock.
        notesByTrack[track] = notes.createCopy();
    }
    NotifyListeners(track);
}

void AllTrackNotesMap::RemoveNotes(const juce::Uuid& track) {
    {
        const juce::ScopedLock scopedLock(lock);
        notesByTrack.erase(track);
    }
    NotifyListeners(track);
}

std::map<juce::Uuid, juce::ValueTree> AllTrackNotesMap::GetSnapshot() const {
    const juce::ScopedLock scopedLock(lock);
    std::map<juce::Uuid, juce::ValueTree> copies;
    for (const auto& [track, notes] : notesByTrack) copies.emplace(track, notes.createCopy());
    return copies;
}

void AllTrackNotesMap::AddListener(Listener* listener) { listeners.add(listener); }

void AllTrackNotesMap::RemoveListener(Listener* listener) { listeners.remove(listener); }

void AllTrackNotesMap::NotifyListeners(const juce::Uuid& track) {
    listeners.call([&track](Listener& listener) { listener.NotesChanged(track); });
}

}  // namespace cantelo
