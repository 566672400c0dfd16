/*
 * Fetches the news feed with Basic credentials under a deadline and keeps the items visible to
 * this program version. FetchNews checks the address before it builds the credential header, then
 * passes the parsed body to UpdateFromJson, which filters and stores.
 */
#include "app/webservice/NewsList.h"

#include "app/common/AppVersion.h"
#include "app/common/JsonText.h"
#include "app/webservice/BoundedRequest.h"
#include "app/webservice/ClientHeaders.h"
#include "app/webservice/NewsReader.h"
#include "app/webservice/ResponseBody.h"
#include "app/webservice/WebAddresses.h"

namespace cantelo {

NewsList::NewsList(juce::String user, juce::String pass) : userName(std::move(user)), password(std::move(pass)) {}

NewsList::~NewsList() = default;

bool NewsList::FetchNews(const juce::String& baseUrl, const juce::String& engineType) {
    // Cleared before anything can fail, so a failed fetch does not leave old items behind.
    items.clear();
    const juce::URL address = juce::URL(baseUrl).getChildURL("news/");
    // The credential goes to the service only, never over plain HTTP to another machine.
    if (!IsFetchableAddress(address.toString(true))) return false;
    const juce::String credential = userName + ":" + password;
    juce::String headers = ClientHeaderLines() + "Authorization: Basic " +
                           juce::Base64::toBase64(credential.toRawUTF8(), credential.getNumBytesAsUTF8()) + "\r\n";
    headers << "Content-Type:application/json\r\n";
    if (engineType.isNotEmpty()) headers << "NW-EngineType:" << engineType << "\r\n";
    BoundedRequest request(kNewsDeadlineMs);
    if (!request.Open(address, headers, kNewsTimeOutMs) || request.Stream()->getStatusCode() != 200) return false;
    juce::MemoryBlock body;
    // A body cut off by the deadline may still read as complete, so the time-out is checked as
    // well.
    if (!ReadResponseBody(*request.Stream(), kMaxNewsBytes, body) || request.HasTimedOut()) return false;
    juce::var parsed;
    if (body.isEmpty() || ReadJsonText(ResponseText(body), parsed).failed()) return false;
    return UpdateFromJson(parsed);
}

// Appends without clearing or looking for duplicates, so a second direct call with the same array
// doubles the items.
bool NewsList::UpdateFromJson(const juce::var& value) {
    const auto* elements = value.getArray();
    if (elements == nullptr) return false;
    for (const auto& element : *elements) {
        NewsInformation news = ReadNewsInformation(element);
        if (IsNewsVisibleForVersion(news, kApplicationVersion)) items.push_back(std::move(news));
    }
    return true;
}

bool NewsList::HasNewArrivals(const juce::Array<int>& alreadyRead) const {
    // With items 3 and 5 and only 3 read, item 5 makes this true; no items gives false.
    for (const auto& news : items)
        if (!alreadyRead.contains(news.id)) return true;
    return false;
}

}  // namespace cantelo
