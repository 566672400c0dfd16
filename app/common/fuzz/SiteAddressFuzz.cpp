#include <cstddef>
#include <cstdint>
#include <string>

#include "app/common/SiteAddress.h"
#include "app/common/fuzz/FileText.h"

// Any text as the stored web_site_url: an address that is used never sends the
// web service's credential in the clear to another machine and carries nothing
// after the host and port.

namespace cantelo {

namespace {

// The host as the address names it, read without JUCE's URL class: the text after
// the scheme's slashes up to the port.
std::string HostOf(const std::string& address) {
    size_t start = address.find("://");
    if (start == std::string::npos) return {};
    start += 3;
    while (start < address.size() && address[start] == '/') ++start;
    const std::string location = address.substr(start);
    if (location.find('/') != std::string::npos) return {};
    return location.substr(0, location.find(':'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const juce::String stored = FileTextOf(data, size);
    const juce::String usable = UsableSiteAddress(stored);
    if (usable.isEmpty()) return 0;
    if (usable.containsAnyOf("?#@ \t\r\n") || usable.endsWithChar('/') || UsableSiteAddress(usable) != usable)
        __builtin_trap();
    const std::string host = HostOf(usable.toStdString());
    if (host.empty()) __builtin_trap();
    if (usable.startsWithIgnoreCase("https://")) return 0;
    if (!usable.startsWithIgnoreCase("http://") || (host != "127.0.0.1" && host != "localhost")) __builtin_trap();
    return 0;
}

}  // namespace cantelo
