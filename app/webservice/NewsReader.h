#pragma once

#include <juce_core/juce_core.h>

#include "app/document/NewsInformation.h"

namespace cantelo {

// News items as the feed delivers them: one JSON object each. A key that is missing or
// of another JSON type leaves its field at the default (id -1, no texts, the epoch);
// nothing is reported, and any value gives an item.
NewsInformation ReadNewsInformation(const juce::var& item);

// Shown in that program version: no "hidden after" version, or one newer than it.
bool IsNewsVisibleForVersion(const NewsInformation& news, const juce::String& version);

// The title or summary in the display language ("ja_JP"; its first two letters count),
// else in English, else the first language given; the only language when there is one.
juce::String GetNewsTitle(const NewsInformation& news, const juce::String& displayLanguage);
juce::String GetNewsSummary(const NewsInformation& news, const juce::String& displayLanguage);

}  // namespace cantelo
