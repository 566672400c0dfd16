#pragma once

#include <juce_core/juce_core.h>

#include <map>

namespace cantelo {

// Which voice file each song track has loaded, shared by every track of the
// process through juce::SharedResourcePointer<AllSelectedVoicesMap>. Entries may
// be changed and read from any thread; listeners hear of every change on the
// thread that made it, after the entries' lock is released.
class AllSelectedVoicesMap {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void SelectedVoiceChanged(const juce::Uuid& trackId) = 0;
    };

    // Inserts or replaces the track's entry, then notifies.
    void Set(const juce::Uuid& trackId, const juce::String& voicePath);
    // Removes the track's entry if there is one, then notifies in any case.
    void Remove(const juce::Uuid& trackId);
    std::map<juce::Uuid, juce::String> GetAll() const;

    // Once removed, a listener is not called again, also not by a notification under way
    // on another thread: removal waits for it to end.
    void AddListener(Listener* listener);
    void RemoveListener(Listener* listener);

private:
    void Notify(const juce::Uuid& trackId);

    juce::CriticalSection lock;
    std::map<juce::Uuid, juce::String> entries;
    juce::ListenerList<Listener, juce::Array<Listener*, juce::CriticalSection>> listeners;
};

}  // namespace cantelo
