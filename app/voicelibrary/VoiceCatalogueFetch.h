#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "app/voicelibrary/VoiceCatalogue.h"

namespace cantelo {

class FermataApiClient;

// The catalogue's answer from the web service, fetched once (per process, through
// ForProcess) on a thread of its own with a client of its own, and handed to every
// receiver on the message thread. A failed fetch hands nothing to anyone.
class VoiceCatalogueFetch {
public:
    // Called on the message thread with the answer's JSON text (an array of entries).
    using Receiver = std::function<void(const juce::String& jsonText)>;

    VoiceCatalogueFetch() = default;
    // Ends a fetch still running and waits for its thread.
    ~VoiceCatalogueFetch();

    VoiceCatalogueFetch(const VoiceCatalogueFetch&) = delete;
    VoiceCatalogueFetch& operator=(const VoiceCatalogueFetch&) = delete;

    static VoiceCatalogueFetch& ForProcess();

    // The first request starts the fetch from that service; the receiver is called
    // while it lives (a receiver let go is never called), later requests included.
    void Request(const juce::URL& baseUrl, const juce::StringArray& responseKeys, std::weak_ptr<Receiver> receiver);
    // The fetch has ended and its answer, if any, is on its way to the receivers.
    bool HasFinished();

private:
    void Fetch();
    static void Deliver(const juce::String& jsonText, std::weak_ptr<Receiver> receiver);

    std::mutex mutex;
    bool started = false;
    bool done = false;
    juce::String answer;  // empty after a failed fetch
    std::vector<std::weak_ptr<Receiver>> waiting;
    std::unique_ptr<FermataApiClient> client;  // made with the first request, kept until the end
    std::thread worker;
};

// Fills one owner's catalogue: at once from the answer saved beside the voices, then
// from the service's answer when it comes, which is saved in turn. onFilled runs on the
// message thread after each fill (the owner then fetches missing pictures and refreshes
// its views). Destroying the updater stops further fills.
class VoiceCatalogueUpdater {
public:
    VoiceCatalogueUpdater(VoiceCatalogue& catalogue, juce::File voicesFolder, std::function<void()> onFilled);

    // Reads the saved answer, then asks the fetch for the service's.
    void Start(VoiceCatalogueFetch& fetch, const juce::URL& baseUrl, const juce::StringArray& responseKeys);

private:
    void Fill(const juce::String& jsonText);

    VoiceCatalogue& catalogue;
    const juce::File voicesFolder;
    std::function<void()> onFilled;
    std::shared_ptr<VoiceCatalogueFetch::Receiver> receiver;
};

}  // namespace cantelo
