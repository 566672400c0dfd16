/*
 * Reduces a stored address to a bare site root or to empty text. The text is trimmed and cut first
 * and then checked, so what is returned is exactly the text that passed.
 */
#include "app/common/SiteAddress.h"

#include <cstring>
#include <string_view>

#include "platform/WideText.h"

namespace cantelo {

namespace {

// Outer blanks are already trimmed, so this finds those inside the address; isWhitespace adds the
// blanks beyond the ASCII range.
bool HasSpaceOrControlCharacter(const juce::String& text) {
    for (auto character = text.getCharPointer(); !character.isEmpty(); ++character) {
        const juce::juce_wchar c = *character;
        if (c < ' ' || c == 0x7f || juce::CharacterFunctions::isWhitespace(c)) return true;
    }
    return false;
}

// Only HTTPS leaves this machine: the web service is sent a client credential.
bool IsUsableSiteAddress(const juce::String& address) {
    // JUCE's URL parsing reads past the end of malformed UTF-8.
    const char* bytes = address.toRawUTF8();
    if (!cantelo::platform::IsWellFormedUtf8(std::string_view(bytes, std::strlen(bytes)))) return false;
    // These characters would start a query or a fragment, or set user details before the host.
    if (address.containsAnyOf("?#@") || HasSpaceOrControlCharacter(address)) return false;
    const juce::URL url(address);
    const juce::String domain = url.getDomain();
    if (domain.isEmpty() || url.getSubPath().isNotEmpty()) return false;
    if (address.startsWithIgnoreCase("https://")) return true;
    // The host is compared whole, so a longer name that merely begins with "localhost" is refused.
    return address.startsWithIgnoreCase("http://") && (domain == "127.0.0.1" || domain == "localhost");
}

juce::String WithoutTrailingSlash(juce::String address) {
    while (address.endsWithChar('/')) address = address.dropLastCharacters(1);
    return address;
}

}  // namespace

juce::String UsableSiteAddress(const juce::String& stored) {
    // Trimming comes first, since a blank after the last slash would hide it: "x// " becomes "x//"
    // and then "x".
    const juce::String address = WithoutTrailingSlash(stored.trim());
    return IsUsableSiteAddress(address) ? address : juce::String();
}

}  // namespace cantelo
