#include "app/webservice/ClientHeaders.h"

#include "app/common/CommonUtilities.h"

namespace cantelo {

juce::String ClientHeaderLines() {
    return "NW-App-UUID: " + CommonUtilities::GetAppUUID() + "\r\n";
}

void AddClientHeaders(juce::WebInputStream& stream) {
    stream.withExtraHeaders(ClientHeaderLines());
}

juce::String RequestValueHeaders(const juce::MemoryBlock& requestValue) {
    // The content type is written without a blank after the colon, as the service reads it.
    return juce::String("Content-Type:application/json\r\n") + "NW-Auth: " +
           juce::Base64::toBase64(requestValue.getData(), requestValue.getSize()) + "\r\n";
}

juce::String FindResponseHeader(const juce::StringPairArray& headers, const juce::String& name) {
    const auto& keys = headers.getAllKeys();
    for (int i = 0; i < keys.size(); ++i)
        if (keys[i].trim().equalsIgnoreCase(name)) return headers.getAllValues()[i].trim();
    return {};
}

}  // namespace cantelo
