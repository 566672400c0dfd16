/*
 * Keeps a locked list of listener pointers and calls them in the order added, on the sending
 * thread.
 */
#include "app/trackplayer/ProcessorCommandIDs.h"

#include <algorithm>

namespace cantelo {

void ProcessorCommandIDBroadcaster::AddCommandListener(ProcessorCommandIDListener* listener) {
    const juce::ScopedLock scopedLock(listenerLock);
    // A null or already listed pointer is ignored, so one removal is enough.
    if (listener != nullptr && std::find(commandListeners.begin(), commandListeners.end(), listener) ==
                                   commandListeners.end())
        commandListeners.push_back(listener);
}

void ProcessorCommandIDBroadcaster::RemoveCommandListener(ProcessorCommandIDListener* listener) {
    const juce::ScopedLock scopedLock(listenerLock);
    commandListeners.erase(std::remove(commandListeners.begin(), commandListeners.end(), listener),
                           commandListeners.end());
}

void ProcessorCommandIDBroadcaster::SendCommand(ProcessorCommandIDs::CommandID id) {
    const juce::ScopedLock scopedLock(listenerLock);
    // Callbacks run with the re-entrant lock held, so they must return quickly and must not add or
    // remove listeners.
    for (auto* listener : commandListeners) listener->CommandRecieved(id);
}

}  // namespace cantelo
