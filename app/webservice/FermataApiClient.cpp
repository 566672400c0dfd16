#include "app/webservice/FermataApiClient.h"

#include "app/common/CommonUtilities.h"
#include "app/common/JsonText.h"
#include "app/webservice/ClientHeaders.h"
#include "app/webservice/HmacSha256.h"
#include "app/webservice/ResponseBody.h"
#include "platform/SecureRandom.h"

#include <cstring>

namespace {

constexpr size_t kRequestValueBytes = 32;
constexpr size_t kResponseKeyBytes = 32;

// 32 bytes from 64 hexadecimal characters; empty for any other text.
juce::MemoryBlock DecodeResponseKey(const juce::String& hex) {
    const juce::String text = hex.trim();
    if (text.length() != static_cast<int>(kResponseKeyBytes * 2) || !text.containsOnly("0123456789abcdefABCDEF"))
        return {};
    juce::MemoryBlock key;
    key.loadFromHexString(text);
    return key.getSize() == kResponseKeyBytes ? key : juce::MemoryBlock();
}

juce::MemoryBlock NewRequestValue() {
    juce::MemoryBlock value(kRequestValueBytes);
    if (!cantelo::platform::FillSecureRandom(value.getData(), value.getSize())) return {};
    return value;
}

}  // namespace

FermataApiClient::FermataApiClient(const juce::URL& base, const juce::StringArray& keys) : baseUrl(base) {
    for (const auto& hex : keys) responseKeys.push_back(DecodeResponseKey(hex));
}

FermataApiClient::~FermataApiClient() = default;

juce::String FermataApiClient::GetLatestDownloadURL() const {
    const juce::ScopedLock lock(requestLock);
    return latestDownloadURL;
}

juce::URL FermataApiClient::AddressOf(const juce::StringArray& pieces) const {
    juce::URL address = baseUrl;
    for (const auto& piece : pieces) {
        const bool keepsSlash = piece.endsWithChar('/');
        const juce::String segment = keepsSlash ? piece.dropLastCharacters(1) : piece;
        address = address.getChildURL(juce::URL::addEscapeChars(segment, false) + (keepsSlash ? "/" : ""));
    }
    return address;
}

FermataApiClient::SignedAnswer FermataApiClient::RunSignedRequest(const juce::URL& address, size_t maxBodyBytes) {
    const ScopedLock scopedLock(*this);
    SignedAnswer answer;
    const juce::MemoryBlock requestValue = NewRequestValue();
    if (requestValue.isEmpty()) return answer;

    currentStream = std::make_unique<juce::WebInputStream>(address, false);
    juce::WebInputStream& stream = *currentStream;
    AddClientHeaders(stream);
    stream.withExtraHeaders(RequestValueHeaders(requestValue));
    stream.withConnectionTimeout(kRequestTimeOutMs);
    // A refused connection still "connects", without a status.
    if (!stream.connect(nullptr) || stream.getStatusCode() <= 0) return answer;
    if (stream.getStatusCode() != 200) {
        answer.outcome = kServiceBadStatus;
        return answer;
    }
    juce::MemoryBlock body;
    if (!ReadResponseBody(stream, maxBodyBytes, body)) {
        answer.outcome = kServiceReadFailed;
        return answer;
    }
    const juce::String signature = FindResponseHeader(stream.getResponseHeaders(), "NW-Auth");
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
        juce::MemoryBlock hmacKey = key;
        hmacKey.append(requestValue.getData(), requestValue.getSize());
        const juce::MemoryBlock digest = ComputeHmacSha256(hmacKey.getData(), hmacKey.getSize(), body, bodySize);
        if (!digest.isEmpty() && digest.getSize() == decoded.getDataSize() &&
            std::memcmp(digest.getData(), decoded.getData(), digest.getSize()) == 0)
            return true;
    }
    return false;
}

int FermataApiClient::FetchLatestEditorInfo(juce::String& version) {
    const ScopedLock scopedLock(*this);
    version.clear();
    latestDownloadURL.clear();
    const SignedAnswer answer =
        RunSignedRequest(AddressOf({"editors", "NWSinger", "latest", "windows/"}), kMaxAnswerBytes);
    if (answer.outcome != kServiceSuccess) return answer.outcome;
    juce::String downloadUrl;
    const int outcome = ReadLatestEditorInfo(answer.body.toString(), version, downloadUrl);
    if (outcome == kServiceSuccess) latestDownloadURL = downloadUrl;
    return outcome;
}

std::unique_ptr<juce::URL::DownloadTask> FermataApiClient::DownloadEditorUpdate(const juce::File& folder) {
    const ScopedLock scopedLock(*this);
    if (latestDownloadURL.isEmpty()) {
        juce::String ignoredVersion;
        if (FetchLatestEditorInfo(ignoredVersion) != kServiceSuccess) return nullptr;
    }
    const SignedAnswer answer = RunSignedRequest(juce::URL(latestDownloadURL), kMaxAnswerBytes);
    if (answer.outcome != kServiceSuccess) return nullptr;
    juce::URL link = ReadAnswerAddress(answer.body.toString());
    if (link.isEmpty()) return nullptr;
    const juce::File target = FileNamedByAddress(link, folder);
    if (target == juce::File()) return nullptr;
    if (!folder.isDirectory() && !folder.createDirectory().wasOk()) return nullptr;
    // The installer is only saved; running it is left to the user.
    return link.downloadToFile(target, juce::URL::DownloadTaskOptions());
}

juce::URL FermataApiClient::RequestVoiceDownload(const juce::String& piece, const juce::String& fileName,
                                                 const juce::String& version) {
    const SignedAnswer answer = RunSignedRequest(AddressOf({piece, fileName, version, "download"}), kMaxAnswerBytes);
    if (answer.outcome != kServiceSuccess) return {};
    return ReadAnswerAddress(answer.body.toString());
}

int FermataApiClient::FetchVoiceCatalogue(juce::String& jsonText) {
    jsonText.clear();
    const SignedAnswer answer = RunSignedRequest(AddressOf({"voices/"}), kMaxCatalogueBytes);
    if (answer.outcome != kServiceSuccess) return answer.outcome;
    juce::var parsed;
    const juce::String text = answer.body.toString();
    if (juce::JSON::parse(MakeJsonNumbersReadable(text), parsed).failed() || !parsed.isArray()) return kServiceNotJson;
    jsonText = text;
    return kServiceSuccess;
}
