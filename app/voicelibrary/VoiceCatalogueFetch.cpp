/*
 * Fetches the catalogue text once on a worker thread and hands it to the message thread, where
 * each updater parses it into its own catalogue. The mutex guards the state shared by requesters
 * and worker, but the worker does not hold it during the transfer, so receivers can still join the
 * queue. An updater fills from the saved text first and again when the service answers.
 */
#include "app/voicelibrary/VoiceCatalogueFetch.h"

#include "app/voicelibrary/SavedVoiceCatalogue.h"
#include "app/voicelibrary/VoiceCatalogueReader.h"
#include "app/webservice/FermataApiClient.h"

namespace cantelo {

VoiceCatalogueFetch::~VoiceCatalogueFetch() {
    {
        // A fetch still running, or not yet sent, ends now rather than within its deadline.
        const std::lock_guard<std::mutex> lock(mutex);
        if (client != nullptr) client->Close();
    }
    // Joined with the mutex released, because Fetch locks it to store its result and would
    // otherwise block this join forever.
    if (worker.joinable()) worker.join();
}

VoiceCatalogueFetch& VoiceCatalogueFetch::ForProcess() {
    static VoiceCatalogueFetch fetch;
    return fetch;
}

void VoiceCatalogueFetch::Request(const juce::URL& baseUrl, const juce::StringArray& responseKeys,
                                  std::weak_ptr<Receiver> receiver) {
    const std::lock_guard<std::mutex> lock(mutex);
    if (done) {
        // After a failed fetch the answer is empty: late receivers are dropped and no second
        // attempt starts.
        if (answer.isNotEmpty()) Deliver(answer, std::move(receiver));
        return;
    }
    waiting.push_back(std::move(receiver));
    if (started) return;
    started = true;
    client = std::make_unique<FermataApiClient>(baseUrl, responseKeys);
    worker = std::thread([this] { Fetch(); });
}

bool VoiceCatalogueFetch::HasFinished() {
    const std::lock_guard<std::mutex> lock(mutex);
    return done;
}

void VoiceCatalogueFetch::Fetch() {
    juce::String text;
    if (client->FetchVoiceCatalogue(text) != kServiceSuccess) text.clear();
    const std::lock_guard<std::mutex> lock(mutex);
    done = true;
    answer = text;
    if (answer.isNotEmpty())
        for (auto& receiver : waiting) Deliver(answer, receiver);
    waiting.clear();
}

void VoiceCatalogueFetch::Deliver(const juce::String& jsonText, std::weak_ptr<Receiver> receiver) {
    juce::MessageManager::callAsync([jsonText, receiver] {
        // Locked only when the message runs, so a receiver released in the meantime is skipped.
        if (const auto alive = receiver.lock()) (*alive)(jsonText);
    });
}

VoiceCatalogueUpdater::VoiceCatalogueUpdater(VoiceCatalogue& c, juce::File folder, std::function<void()> filled)
    : catalogue(c), voicesFolder(std::move(folder)), onFilled(std::move(filled)) {
    // The lambda keeps a bare this, so no other lasting owner may hold this pointer beyond the
    // updater's life.
    receiver = std::make_shared<VoiceCatalogueFetch::Receiver>([this](const juce::String& text) { Fill(text); });
}

void VoiceCatalogueUpdater::Start(VoiceCatalogueFetch& fetch, const juce::URL& baseUrl,
                                  const juce::StringArray& responseKeys) {
    if (ReadSavedVoiceCatalogue(voicesFolder, catalogue) && onFilled) onFilled();
    fetch.Request(baseUrl, responseKeys, receiver);
}

void VoiceCatalogueUpdater::Fill(const juce::String& jsonText) {
    // Parsing comes before saving, so unreadable text replaces neither the catalogue nor the saved
    // copy.
    if (!ReadVoiceCatalogue(jsonText, catalogue)) return;
    SaveVoiceCatalogue(voicesFolder, jsonText);
    if (onFilled) onFilled();
}

}  // namespace cantelo
