#include "app/webservice/NewsList.h"

#include "app/common/AppVersion.h"
#include "app/common/JsonText.h"
#include "app/webservice/ClientHeaders.h"
#include "app/webservice/NewsReader.h"
#include "app/webservice/ResponseBody.h"

NewsList::NewsList(juce::String user, juce::String pass) : userName(std::move(user)), password(std::move(pass)) {}

NewsList::~NewsList() = default;

bool NewsList::FetchNews(const juce::String& baseUrl, const juce::String& engineType) {
    items.clear();
    juce::WebInputStream stream(juce::URL(baseUrl).getChildURL("news/"), false);
    AddClientHeaders(stream);
    const juce::String credential = userName + ":" + password;
    juce::String headers = "Authorization: Basic " +
                           juce::Base64::toBase64(credential.toRawUTF8(), credential.getNumBytesAsUTF8()) + "\r\n";
    headers << "Content-Type:application/json\r\n";
    if (engineType.isNotEmpty()) headers << "NW-EngineType:" << engineType << "\r\n";
    stream.withExtraHeaders(headers);
    stream.withConnectionTimeout(kNewsTimeOutMs);
    if (!stream.connect(nullptr) || stream.getStatusCode() != 200) return false;
    juce::MemoryBlock body;
    if (!ReadResponseBody(stream, kMaxNewsBytes, body)) return false;
    juce::var parsed;
    if (body.isEmpty() || juce::JSON::parse(MakeJsonNumbersReadable(body.toString()), parsed).failed()) return false;
    return UpdateFromJson(parsed);
}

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
    for (const auto& news : items)
        if (!alreadyRead.contains(news.id)) return true;
    return false;
}
