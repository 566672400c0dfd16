#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace cantelo {

// One news item of the maker's web service, in the languages it comes in.
class NewsInformation {
public:
    // The item's texts in one language.
    class LocaleInfo {
    public:
        LocaleInfo() = default;
        LocaleInfo(const LocaleInfo&) = default;
        LocaleInfo& operator=(const LocaleInfo&) = default;
        virtual ~LocaleInfo();

        juce::String title;
        juce::String summary;  // as the program's news view shows it
        juce::String language;
    };

    NewsInformation() = default;
    NewsInformation(const NewsInformation&) = default;
    NewsInformation& operator=(const NewsInformation&) = default;
    virtual ~NewsInformation();

    int id = 0;
    std::vector<LocaleInfo> localeInfos;
    juce::String url;
    juce::Time releasedAt;
    juce::Time newArrivalsPeriodEnd;      // shown as new until then
    juce::String hiddenAfterThisVersion;  // not shown in later program versions
};

}  // namespace cantelo
