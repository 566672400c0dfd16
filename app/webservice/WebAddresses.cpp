#include "app/webservice/WebAddresses.h"

namespace cantelo {

namespace {

struct AddressParts {
    juce::String scheme;  // lower case
    juce::String host;    // lower case
    juce::String port;
    bool valid = false;
};

bool HasSpaceOrControlCharacter(const juce::String& text) {
    for (auto character = text.getCharPointer(); !character.isEmpty(); ++character) {
        const juce::juce_wchar c = *character;
        if (c <= ' ' || c == 0x7f) return true;
    }
    return false;
}

// Fields may already be filled when an address is refused, so callers must look at valid first.
AddressParts PartsOf(const juce::String& address) {
    AddressParts parts;
    if (HasSpaceOrControlCharacter(address)) return parts;
    const int schemeEnd = address.indexOf("://");
    if (schemeEnd <= 0) return parts;
    parts.scheme = address.substring(0, schemeEnd).toLowerCase();
    if (parts.scheme != "http" && parts.scheme != "https") return parts;
    const juce::String rest = address.substring(schemeEnd + 3);
    const int authorityEnd = rest.indexOfAnyOf("/?#");
    const juce::String authority = authorityEnd < 0 ? rest : rest.substring(0, authorityEnd);
    // A user part would let "https://service@elsewhere/" name another host than it shows.
    if (authority.isEmpty() || authority.containsAnyOf("@\\[]")) return parts;
    const int colon = authority.indexOfChar(':');
    parts.host = (colon < 0 ? authority : authority.substring(0, colon)).toLowerCase();
    parts.port = colon < 0 ? juce::String(parts.scheme == "https" ? "443" : "80") : authority.substring(colon + 1);
    // Only the first colon splits, so "a:1:2" leaves "1:2" as the port and is refused here.
    if (parts.host.isEmpty() || parts.port.isEmpty() || !parts.port.containsOnly("0123456789")) return parts;
    parts.valid = true;
    return parts;
}

}  // namespace

bool IsFetchableAddress(const juce::String& address) {
    const AddressParts parts = PartsOf(address);
    if (!parts.valid) return false;
    if (parts.scheme == "https") return true;
    return parts.host == "127.0.0.1" || parts.host == "localhost";
}

juce::String OriginOf(const juce::String& address) {
    const AddressParts parts = PartsOf(address);
    if (!parts.valid) return {};
    return parts.scheme + "://" + parts.host + ":" + parts.port;
}

juce::String RedirectTarget(const juce::String& from, const juce::String& location) {
    const juce::String target = location.trim();
    // This must come before the test for a single slash, which "//other.example/z" would also
    // pass, although it names another host.
    if (target.startsWith("//")) return {};
    if (target.startsWithChar('/')) {
        const juce::String origin = OriginOf(from);
        if (origin.isEmpty() || HasSpaceOrControlCharacter(target)) return {};
        return origin + target;
    }
    // An absolute target goes back as written; OriginOf serves only to check its form.
    return OriginOf(target).isEmpty() ? juce::String() : target;
}

}  // namespace cantelo
