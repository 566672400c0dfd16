/*
 * Changes the table of voice paths under a lock, then tells the listeners which track changed. The
 * inner braces in Set and Remove release the lock first, so a listener may wait on another thread
 * that reads the table.
 */
#include "app/document/AllSelectedVoicesMap.h"

namespace cantelo {

void AllSelectedVoicesMap::Set(const juce::Uuid& trackId, const juce::String& voicePath) {
    {
        const juce::ScopedLock scopedLock(lock);
        entries[trackId] = voicePath;
    }
    Notify(trackId);
}

void AllSelectedVoicesMap::Remove(const juce::Uuid& trackId) {
    {
        const juce::ScopedLock scopedLock(lock);
        entries.erase(trackId);
    }
    Notify(trackId);
}

std::map<juce::Uuid, juce::String> AllSelectedVoicesMap::GetAll() const {
    // The copy is complete before the lock is released, so callers can walk it while other threads
    // change the entries.
    const juce::ScopedLock scopedLock(lock);
    return entries;
}

void AllSelectedVoicesMap::AddListener(Listener* listener) {
    listeners.add(listener);
}

void AllSelectedVoicesMap::RemoveListener(Listener* listener) {
    listeners.remove(listener);
}

void AllSelectedVoicesMap::Notify(const juce::Uuid& trackId) {
    listeners.call([&trackId](Listener& listener) { listener.SelectedVoiceChanged(trackId); });
}

}  // namespace cantelo
