/*
 * Turns loosely typed feed JSON into news items, then picks the text to show and decides
 * visibility. Reading tolerates missing or mistyped members, so the getters work with whatever
 * locales were kept, possibly none.
 */
#include "app/webservice/NewsReader.h"

#include "app/common/CommonUtilities.h"

namespace cantelo {

namespace {

juce::String TextMember(const juce::var& object, const char* name) {
    // Indexing a value that is not an object yields a void value, so callers need not check first.
    // A number is not converted to text: 5 gives an empty string.
    const juce::var value = object[name];
    return value.isString() ? value.toString() : juce::String();
}

// An element counts when its "language" is an object with a "name"; a name that is no
// text gives an empty language.
bool ReadLocaleInfo(const juce::var& element, NewsInformation::LocaleInfo& info) {
    const juce::var language = element["language"];
    const auto* languageObject = language.getDynamicObject();
    static const juce::Identifier nameKey{"name"};
    if (languageObject == nullptr || !languageObject->hasProperty(nameKey)) return false;
    info.language = TextMember(language, "name");
    info.title = TextMember(element, "title");
    info.summary = TextMember(element, "summary_gui");
    return true;
}

const NewsInformation::LocaleInfo* ChooseLocale(const NewsInformation& news, const juce::String& displayLanguage) {
    const auto& infos = news.localeInfos;
    if (infos.empty()) return nullptr;
    // A single locale is used whatever its language, so the text is shown rather than nothing.
    if (infos.size() == 1) return &infos.front();
    const auto matches = [](const juce::String& language, const juce::String& wanted) {
        return language.substring(0, 2).equalsIgnoreCase(wanted.substring(0, 2));
    };
    // The feed's order decides between equal matches: "ja_JP" takes the first entry whose language
    // begins with "ja", in either case. English is tried only after the whole list has failed.
    for (const auto& info : infos)
        if (matches(info.language, displayLanguage)) return &info;
    for (const auto& info : infos)
        if (matches(info.language, "en")) return &info;
    return &infos.front();
}

}  // namespace

NewsInformation ReadNewsInformation(const juce::var& item) {
    NewsInformation news;
    const juce::var id = item["id"];
    // Only a 32-bit integer counts; an id sent as text, as a fraction or beyond that range becomes
    // -1.
    news.id = id.isInt() ? static_cast<int>(id) : -1;
    if (const auto* elements = item["newsinformations"].getArray()) {
        for (const auto& element : *elements) {
            NewsInformation::LocaleInfo info;
            if (ReadLocaleInfo(element, info)) news.localeInfos.push_back(info);
        }
    }
    news.url = TextMember(item, "url");
    const juce::String released = TextMember(item, "released_at");
    news.releasedAt = released.isEmpty() ? juce::Time() : juce::Time::fromISO8601(released);
    news.hiddenAfterThisVersion = TextMember(item, "hidden_after_this_version");
    return news;
}

bool IsNewsVisibleForVersion(const NewsInformation& news, const juce::String& version) {
    // The comparison is strict: with "2.1" as the last version, 2.0 shows the item and 2.1 already
    // hides it.
    return news.hiddenAfterThisVersion.isEmpty() || CompareVersionStrings(news.hiddenAfterThisVersion, version) > 0;
}

juce::String GetNewsTitle(const NewsInformation& news, const juce::String& displayLanguage) {
    const auto* info = ChooseLocale(news, displayLanguage);
    return info != nullptr ? info->title : juce::String();
}

juce::String GetNewsSummary(const NewsInformation& news, const juce::String& displayLanguage) {
    const auto* info = ChooseLocale(news, displayLanguage);
    return info != nullptr ? info->summary : juce::String();
}

}  // namespace cantelo
