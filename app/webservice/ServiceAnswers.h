#pragma once

#include <juce_core/juce_core.h>

// What the programs make of the web service's answers once their signatures have been
// checked. Nothing here touches the network or the disk.

namespace cantelo {

// Outcomes of a signed request; 2 and 7 are not used.
enum ServiceOutcome {
    kServiceSuccess = 0,
    kServiceAnswerIncomplete = 1,  // valid, but without what the request needs
    kServiceConnectionFailed = 3,
    kServiceReadFailed = 4,  // a read failed, or the body exceeds what the request accepts
    kServiceBadStatus = 5,
    kServiceNotJson = 6,
    kServiceNotSigned = 8,  // no signature, or one that does not match
};

// The update check's answer: a JSON object with "download_url" and "editor" / "version"
// (any JSON value, taken as text). kServiceNotJson for a body that does not parse,
// kServiceAnswerIncomplete when one of them is missing; both outputs are then empty.
int ReadLatestEditorInfo(const juce::String& bodyText, juce::String& version, juce::String& downloadUrl);

// The installer's SHA-256 digest that an update check's answer may carry as
// "installer_sha256" (any JSON value, taken as text); empty when it carries none.
juce::String ReadInstallerDigest(const juce::String& bodyText);

// The address a body names (the installer link, a voice file's address, a picture): the
// trimmed text as a URL when it is fetchable (IsFetchableAddress), else an empty URL.
juce::URL ReadAnswerAddress(const juce::String& bodyText);

// The file an address's last path segment (without query or anchor) names inside the
// folder; juce::File() when that segment is no plain file name.
juce::File FileNamedByAddress(const juce::URL& address, const juce::File& folder);

}  // namespace cantelo
