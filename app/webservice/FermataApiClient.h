#pragma once

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "app/webservice/BoundedRequest.h"
#include "app/webservice/ServiceAnswers.h"

namespace cantelo {

// The client of the web service's signed requests. Each request is a GET carrying a
// fresh 32-byte request value; the service signs its answer with HMAC-SHA256 under one
// of its response keys followed by that value, and an answer is used only with status
// 200 and a matching signature. Requests block the calling thread (each ends within its
// deadline, 10 s for the small answers), follow redirects only within the service's own
// host, and are serialised by one recursive lock; failures come back only as results (an outcome
// code, an empty address or task), never as exceptions or messages. The response keys
// are settings handed in by the owner and are never logged. Destroying the client ends
// the request in flight at once and waits for the calls still inside it, so an owner
// may let go of it while a request that a closed window abandoned still runs.
class FermataApiClient {
public:
    // Bodies larger than these are refused before anything is allocated for them.
    static constexpr size_t kMaxAnswerBytes = size_t{1} << 20;
    static constexpr size_t kMaxCatalogueBytes = size_t{32} << 20;
    // Connecting, and for the small answers the whole request, body included.
    static constexpr int kRequestTimeOutMs = 10000;
    // The whole catalogue request, which may bring up to kMaxCatalogueBytes.
    static constexpr int kCatalogueDeadlineMs = 120000;

    // baseUrl: the API's root (".../api/v1"); responseKeys: 64 hexadecimal characters
    // each (others never match). No request is sent here.
    FermataApiClient(const juce::URL& baseUrl, const juce::StringArray& responseKeys);
    // Ends the request in flight, makes waiting ones fail, and waits for all to return.
    ~FermataApiClient();

    // From any thread: ends the request in flight at once and makes every later one fail.
    void Close();

    FermataApiClient(const FermataApiClient&) = delete;
    FermataApiClient& operator=(const FermataApiClient&) = delete;

    // Holds the request lock for a scope.
    class ScopedLock {
    public:
        explicit ScopedLock(FermataApiClient& client) : lock(client.requestLock) {}

    private:
        const juce::ScopedLock lock;
    };

    // The newest editor release: its version, and the address of its installer link,
    // kept for DownloadEditorUpdate. A ServiceOutcome; version is empty unless 0.
    int FetchLatestEditorInfo(juce::String& version);
    // Asks for the installer's signed link (after an update check when none was made)
    // and starts downloading it into the folder, under the link's last path segment, or,
    // when a file of that name exists, a new name beside it (the file stays). The link
    // must be fetchable (https). When the update check's answer carried the installer's
    // SHA-256, the task ends with an error unless the file has it. Empty when anything
    // fails; no file is made then. The caller owns the task.
    std::unique_ptr<juce::URL::DownloadTask> DownloadEditorUpdate(const juce::File& folder);
    // The address of a voice file ("voicefiles") or library file ("voicelibraries");
    // empty on any failure.
    juce::URL RequestVoiceDownload(const juce::String& piece, const juce::String& fileName,
                                   const juce::String& version);
    // The voice catalogue: the signed answer to voices/, a JSON array of entries. A
    // ServiceOutcome; jsonText is empty unless 0.
    int FetchVoiceCatalogue(juce::String& jsonText);

    // Whether one of the response keys signed this body for this request value.
    bool VerifyResponseSignature(const juce::String& signatureHeader, const juce::MemoryBlock& requestValue,
                                 const void* body, size_t bodySize) const;

    juce::String GetLatestDownloadURL() const;

    // Counts a call of a request for the destructor while it lives: made by a caller
    // before it hands the call to another thread, it keeps the client from going
    // before that thread has made the call.
    class CallInFlight {
    public:
        explicit CallInFlight(FermataApiClient& client);
        ~CallInFlight();

        CallInFlight(const CallInFlight&) = delete;
        CallInFlight& operator=(const CallInFlight&) = delete;

    private:
        FermataApiClient& client;
    };

private:
    friend class CallInFlight;

    struct SignedAnswer {
        int outcome = kServiceConnectionFailed;
        juce::MemoryBlock body;
    };
    // The signed request on that address; the body only when the outcome is 0.
    // Addresses that are not fetchable (IsFetchableAddress) are not asked.
    SignedAnswer RunSignedRequest(const juce::URL& address, size_t maxBodyBytes, int deadlineMs);
    juce::URL AddressOf(const juce::StringArray& pieces) const;

    const juce::URL baseUrl;
    std::vector<juce::MemoryBlock> responseKeys;
    juce::CriticalSection requestLock;
    // The destructor's view of the calls, apart from the request lock it must not wait on.
    std::mutex callsMutex;
    std::condition_variable callsEnded;
    int callsInFlight = 0;
    bool closing = false;
    BoundedRequest* activeRequest = nullptr;
    std::unique_ptr<juce::WebInputStream> currentStream;
    juce::String latestDownloadURL;
    juce::String latestInstallerSha256;  // from the same answer; empty when it gave none
};

}  // namespace cantelo
