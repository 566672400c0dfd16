#include "app/common/SiteAddress.h"

namespace {

// Only HTTPS leaves this machine: the web service is sent a client credential.
bool IsUsableSiteAddress(const juce::String& address) {
    const juce::URL url(address);
    const juce::String domain = url.getDomain();
    if (domain.isEmpty() || url.getSubPath().isNotEmpty() || address.containsAnyOf("?#@ \t\r\n")) return false;
    if (address.startsWithIgnoreCase("https://")) return true;
    return address.startsWithIgnoreCase("http://") && (domain == "127.0.0.1" || domain == "localhost");
}

juce::String WithoutTrailingSlash(juce::String address) {
    while (address.endsWithChar('/')) address = address.dropLastCharacters(1);
    return address;
}

}  // namespace

juce::String UsableSiteAddress(const juce::String& stored) {
    const juce::String address = WithoutTrailingSlash(stored.trim());
    return IsUsableSiteAddress(address) ? address : juce::String();
}
