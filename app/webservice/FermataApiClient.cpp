/*
 * Sends signed requests and turns their answers into results: RunSignedRequest sends a random
 * value, reads a bounded body and hands it on only once its signature matches, while its callers
 * build the address and interpret the body. The request lock guards the current stream and the
 * latest installer address and digest. The calls mutex guards the call count, the closing flag and
 * the active request, so Close can act while a request holds the other lock. An update takes three
 * steps: the check yields an address, a signed request there yields the file's link, and that link
 * is downloaded.
 */
#include "app/webservice/FermataApiClient.h"

#include "app/common/CommonUtilities.h"
#include "app/common/JsonText.h"
#include "app/webservice/BoundedRequest.h"
#include "app/webservice/ClientHeaders.h"
#include "app/webservice/HmacSha256.h"
#include "app/webservice/ResponseBody.h"
#include "app/webservice/VerifiedDownload.h"
#include "app/webservice/WebAddresses.h"
#include "platform/SecureRandom.h"


namespace cantelo {

namespace {

constexpr size_t kRequestValueBytes = 32;
constexpr size_t kResponseKeyBytes = 32;

// 32 bytes from 64 hexadecimal characters; empty for any other text.
juce::MemoryBlock DecodeResponseKey(const juce::String& hex) {
    const juce::String text = hex.trim();
    // The strict check comes first because loadFromHexString skips characters that are not
    // hexadecimal, so it would not itself reject a malformed key.
    if (text.length() != static_cast<int>(kResponseKeyBytes * 2) || !text.containsOnly("0123456789abcdefABCDEF"))
        return {};
    juce::MemoryBlock key;
    key.loadFromHexString(text);
    return key.getSize() == kResponseKeyBytes ? key : juce::MemoryBlock();
}

juce::MemoryBlock NewRequestValue() {
    juce::MemoryBlock value(kRequestValueBytes);
    // Without secure random bytes the value is empty and the caller sends nothing, since a
    // predictable value would let an earlier signed answer match again.
    if (!cantelo::platform::FillSecureRandom(value.getData(), value.getSize())) return {};
    return value;
}

}  // namespace

FermataApiClient::FermataApiClient(const juce::URL& base, const juce::StringArray& keys) : baseUrl(base) {
    // A malformed key stays in the list as an empty block, which VerifyResponseSignature skips.
    for (const auto& hex : keys) responseKeys.push_back(DecodeResponseKey(hex));
}

FermataApiClient::~FermataApiClient() {
    Close();
    std::unique_lock<std::mutex> lock(callsMutex);
    // Waits on the call count and not on the request lock, so calls still queuing for that lock
    // are waited for too.
    callsEnded.wait(lock, [this] { return callsInFlight == 0; });
}

void FermataApiClient::Close() {
    const std::lock_guard<std::mutex> lock(callsMutex);
    closing = true;
    // Cancelled under the mutex: RunSignedRequest clears this pointer under the same mutex before
    // its request is destroyed, so the pointer cannot dangle here.
    if (activeRequest != nullptr) activeRequest->Cancel();
}

FermataApiClient::CallInFlight::CallInFlight(FermataApiClient& c) : client(c) {
    const std::lock_guard<std::mutex> lock(client.callsMutex);
    ++client.callsInFlight;
}

FermataApiClient::CallInFlight::~CallInFlight() {
    const std::lock_guard<std::mutex> lock(client.callsMutex);
    // Notified with the mutex held, so the destructor cannot wake and destroy the condition
    // variable while notify_all is still using it.
    if (--client.callsInFlight == 0) client.callsEnded.notify_all();
}

juce::String FermataApiClient::GetLatestDownloadURL() const {
    // Waits for a running request to finish, as RunSignedRequest holds this lock from start to
    // end.
    const juce::ScopedLock lock(requestLock);
    return latestDownloadURL;
}

juce::URL FermataApiClient::AddressOf(const juce::StringArray& pieces) const {
    juce::URL address = baseUrl;
    for (const auto& piece : pieces) {
        // Escaping would turn a slash into %2F, so a trailing one is taken off first and put back:
        // "windows/" is escaped as "windows" and then ends in "/" again.
        const bool keepsSlash = piece.endsWithChar('/');
        const juce::String segment = keepsSlash ? piece.dropLastCharacters(1) : piece;
        address = address.getChildURL(juce::URL::addEscapeChars(segment, false) + (keepsSlash ? "/" : ""));
    }
    return address;
}

FermataApiClient::SignedAnswer FermataApiClient::RunSignedRequest(const juce::URL& address, size_t maxBodyBytes,
                                                                   int deadlineMs) {
    const ScopedLock scopedLock(*this);
    SignedAnswer answer;
    // Until a status arrives the outcome stays at its default, kServiceConnectionFailed; an
    // unfetchable address, missing random bytes and a closed client are reported that way too.
    if (!IsFetchableAddress(address.toString(true))) return answer;
    const juce::MemoryBlock requestValue = NewRequestValue();
    if (requestValue.isEmpty()) return answer;

    BoundedRequest request(deadlineMs);
    {
        const std::lock_guard<std::mutex> lock(callsMutex);
        // Testing the flag and registering the request under one lock leaves no gap: Close either
        // finds the request to cancel, or this call sees the flag and sends nothing.
        if (closing) return answer;
        activeRequest = &request;
    }
    // Declared after the request and so destroyed before it, on each way out, which clears the
    // pointer while the request still exists.
    struct Unregister {
        FermataApiClient& client;
        ~Unregister() {
            const std::lock_guard<std::mutex> lock(client.callsMutex);
            client.activeRequest = nullptr;
        }
    } unregister{*this};
    const bool connected = request.Open(address, ClientHeaderLines() + RequestValueHeaders(requestValue),
                                        kRequestTimeOutMs);
    // The stream stays the current one, closing the previous one's connection.
    const auto keepStream = [&] { currentStream = request.Release(); };
    if (!connected) {
        keepStream();
        return answer;
    }
    juce::WebInputStream& stream = *request.Stream();
    if (stream.getStatusCode() != 200) {
        answer.outcome = kServiceBadStatus;
        keepStream();
        return answer;
    }
    juce::MemoryBlock body;
    // The deadline is checked after reading, because a cancelled stream can look like a body that
    // simply ended early. It must also come before the stream is released from its watch.
    const bool read = ReadResponseBody(stream, maxBodyBytes, body) && !request.HasTimedOut();
    keepStream();
    if (!read) {
        answer.outcome = kServiceReadFailed;
        return answer;
    }
    const juce::String signature = FindResponseHeader(currentStream->getResponseHeaders(), "NW-Auth");
    // The signature covers the raw bytes, so it is checked before they are decoded as text or
    // parsed.
    if (signature.isEmpty() || !VerifyResponseSignature(signature, requestValue, body.getData(), body.getSize())) {
        answer.outcome = kServiceNotSigned;
        return answer;
    }
    answer.outcome = kServiceSuccess;
    answer.body = std::move(body);
    return answer;
}

bool FermataApiClient::VerifyResponseSignature(const juce::String& signatureHeader,
                                               const juce::MemoryBlock& requestValue, const void* body,
                                               size_t bodySize) const {
    juce::MemoryOutputStream decoded;
    if (!juce::Base64::convertFromBase64(decoded, signatureHeader)) return false;
    for (const auto& key : responseKeys) {
        if (key.getSize() != kResponseKeyBytes) continue;
        // The HMAC key is the 32-byte response key followed by the 32-byte request value, together
        // the 64 bytes that ComputeHmacSha256 requires. Swapping the two halves would change the
        // digest.
        juce::MemoryBlock hmacKey = key;
        hmacKey.append(requestValue.getData(), requestValue.getSize());
        const juce::MemoryBlock digest = ComputeHmacSha256(hmacKey.getData(), hmacKey.getSize(), body, bodySize);
        // An empty digest is ruled out first, since DigestsEqual would find it equal to a
        // signature that decodes to no bytes.
        if (!digest.isEmpty() && DigestsEqual(digest, decoded.getData(), decoded.getDataSize())) return true;
    }
    return false;
}

int FermataApiClient::FetchLatestEditorInfo(juce::String& version) {
    // Declared before the lock so that it is destroyed after it: the count falls only once the
    // request lock is released, and the destructor cannot destroy a lock still in use.
    const CallInFlight call(*this);
    const ScopedLock scopedLock(*this);
    version.clear();
    // Address and digest are cleared together and set from one answer, so a failed check cannot
    // leave a digest beside another release's address.
    latestDownloadURL.clear();
    latestInstallerSha256.clear();
    const SignedAnswer answer =
        RunSignedRequest(AddressOf({"editors", "NWSinger", "latest", "windows/"}), kMaxAnswerBytes, kRequestTimeOutMs);
    if (answer.outcome != kServiceSuccess) return answer.outcome;
    juce::String downloadUrl;
    const int outcome = ReadLatestEditorInfo(ResponseText(answer.body), version, downloadUrl);
    if (outcome == kServiceSuccess) {
        latestDownloadURL = downloadUrl;
        latestInstallerSha256 = ReadInstallerDigest(ResponseText(answer.body));
    }
    return outcome;
}

std::unique_ptr<juce::URL::DownloadTask> FermataApiClient::DownloadEditorUpdate(const juce::File& folder) {
    const CallInFlight call(*this);
    const ScopedLock scopedLock(*this);
    if (latestDownloadURL.isEmpty()) {
        juce::String ignoredVersion;
        // Nesting works here because the request lock is recursive and the calls are counted, not
        // flagged.
        if (FetchLatestEditorInfo(ignoredVersion) != kServiceSuccess) return nullptr;
    }
    const SignedAnswer answer = RunSignedRequest(juce::URL(latestDownloadURL), kMaxAnswerBytes, kRequestTimeOutMs);
    if (answer.outcome != kServiceSuccess) return nullptr;
    juce::URL link = ReadAnswerAddress(ResponseText(answer.body));
    if (link.isEmpty()) return nullptr;
    const juce::File named = FileNamedByAddress(link, folder);
    if (named == juce::File()) return nullptr;
    // The folder is made only after the link and its file name have passed, so a refused answer
    // leaves the disk untouched.
    if (!folder.isDirectory() && !folder.createDirectory().wasOk()) return nullptr;
    // Always a new file: an installer already there stays, whatever becomes of this one.
    const juce::File target = named.exists() ? named.getNonexistentSibling() : named;
    // The installer is only saved; running it is left to the user, and only a verified one
    // counts as whole.
    return VerifiedDownload::Start(link, target, latestInstallerSha256);
}

juce::URL FermataApiClient::RequestVoiceDownload(const juce::String& piece, const juce::String& fileName,
                                                 const juce::String& version) {
    const CallInFlight call(*this);
    const SignedAnswer answer = RunSignedRequest(AddressOf({piece, fileName, version, "download"}), kMaxAnswerBytes, kRequestTimeOutMs);
    if (answer.outcome != kServiceSuccess) return {};
    return ReadAnswerAddress(ResponseText(answer.body));
}

int FermataApiClient::FetchVoiceCatalogue(juce::String& jsonText) {
    const CallInFlight call(*this);
    jsonText.clear();
    const SignedAnswer answer = RunSignedRequest(AddressOf({"voices/"}), kMaxCatalogueBytes, kCatalogueDeadlineMs);
    if (answer.outcome != kServiceSuccess) return answer.outcome;
    juce::var parsed;
    const juce::String text = ResponseText(answer.body);
    // Parsing only proves that the text is a JSON array; the caller receives the text itself, not
    // the parsed value.
    if (ReadJsonText(text, parsed).failed() || !parsed.isArray()) return kServiceNotJson;
    jsonText = text;
    return kServiceSuccess;
}

}  // namespace cantelo
