#pragma once

#include <juce_core/juce_core.h>

#include <vector>

#include "app/document/NewsInformation.h"

namespace cantelo {

// The news of the web service meant for this program version, fetched once by its
// owner. The feed is not signed; its request carries the news credential (settings
// handed in by the owner, never logged). Used on the message thread only.
class NewsList {
public:
    // Connecting; then the whole request, body included.
    static constexpr int kNewsTimeOutMs = 2000;
    static constexpr int kNewsDeadlineMs = 10000;
    static constexpr size_t kMaxNewsBytes = size_t{1} << 20;

    NewsList(juce::String userName, juce::String password);
    virtual ~NewsList();

    // Replaces the items with the service's news (base URL ".../api/v1"; an empty engine
    // type sends no engine line). True when a JSON array arrived, even an empty one;
    // false on every failure, with no items.
    bool FetchNews(const juce::String& baseUrl, const juce::String& engineType);
    // Appends the items of a JSON array that this program version shows; false for any
    // other value.
    bool UpdateFromJson(const juce::var& value);
    // Whether an item's id is missing from the ids read.
    bool HasNewArrivals(const juce::Array<int>& alreadyRead) const;

    const std::vector<NewsInformation>& GetItems() const { return items; }

private:
    const juce::String userName;
    const juce::String password;
    std::vector<NewsInformation> items;
};

}  // namespace cantelo
