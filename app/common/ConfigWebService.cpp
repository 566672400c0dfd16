// The web service's deployment settings of Config.
#include "app/common/Config.h"

#if !defined(CANTELO_WEB_SERVICE_RESPONSE_KEYS) || !defined(CANTELO_NEWS_USER_NAME) || \
    !defined(CANTELO_NEWS_PASSWORD)
#error "The build sets the web service's response keys and the news credential."
#endif

namespace cantelo {

namespace {

const juce::Identifier kResponseKeysKey{"web_service_response_keys"};
const juce::Identifier kNewsUserNameKey{"news_user_name"};
const juce::Identifier kNewsPasswordKey{"news_password"};

}  // namespace

juce::StringArray Config::GetWebServiceResponseKeys() {
    const juce::var stored = GetValue(kResponseKeysKey);
    juce::StringArray keys;
    if (const auto* list = stored.getArray()) {
        // A stored array replaces the build's keys entirely, even when it is empty. Elements that
        // are not texts are skipped, so ["a", 5] gives one key.
        for (const auto& key : *list)
            if (key.isString()) keys.add(key.toString());
        return keys;
    }
    // The build gives its keys as one comma-separated text. Trimming lets "k1, k2" yield "k2"
    // without the leading space.
    keys.addTokens(CANTELO_WEB_SERVICE_RESPONSE_KEYS, ",", {});
    keys.trim();
    keys.removeEmptyStrings();
    return keys;
}

void Config::SetWebServiceResponseKeys(const juce::StringArray& keys) {
    juce::Array<juce::var> list;
    for (const juce::String& key : keys) list.add(key);
    SetValue(kResponseKeysKey, list);
}

juce::String Config::GetNewsUserName() {
    // User name and password fall back separately. A file that sets only one of them pairs it with
    // the build's other half, so set both together.
    return GetText(kNewsUserNameKey, CANTELO_NEWS_USER_NAME);
}

juce::String Config::GetNewsPassword() {
    return GetText(kNewsPasswordKey, CANTELO_NEWS_PASSWORD);
}

}  // namespace cantelo
