#include "app/common/StartUpSettings.h"

namespace cantelo {

namespace {

// Up to nine digits, with up to six more after one "." when a fraction is allowed.
bool IsPlainNumber(const juce::String& text, bool fraction) {
    const juce::String whole = fraction ? text.upToFirstOccurrenceOf(".", false, false) : text;
    const juce::String rest = fraction && text.containsChar('.') ? text.fromFirstOccurrenceOf(".", false, false) : "";
    const auto digits = [](const juce::String& part, int most) {
        return part.length() <= most && part.containsOnly("0123456789");
    };
    return whole.isNotEmpty() && digits(whole, 9) && digits(rest, 6);
}

}  // namespace

SavedWindowState ParseWindowState(const juce::String& text) {
    SavedWindowState state;
    juce::String rest = text.trimStart();
    if (rest.startsWith("fs")) {
        state.fullScreen = true;
        rest = rest.substring(2);
    }
    state.bounds = rest;
    return state;
}

std::unique_ptr<juce::XmlElement> ReadDeviceSettings(const void* data, size_t size) {
    if (data == nullptr || size == 0 || size > kMaxDeviceSettingsBytes) return nullptr;
    const auto* text = static_cast<const char*>(data);
    if (!juce::CharPointer_UTF8::isValidString(text, static_cast<int>(size))) return nullptr;
    for (size_t i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') return nullptr;
    }
    // JUCE's parser loops for ever on a comment or processing instruction in an element's
    // text; the state JUCE writes has neither, only the declaration before the element.
    const juce::String document = juce::String::fromUTF8(text, static_cast<int>(size));
    juce::String body = document.trimStart();
    if (body.startsWith("<?xml")) body = body.fromFirstOccurrenceOf("?>", false, false);
    if (body.contains("<?") || body.contains("<!--")) return nullptr;
    std::unique_ptr<juce::XmlElement> xml = juce::parseXML(document);
    if (xml == nullptr || !xml->hasTagName("DEVICESETUP")) return nullptr;
    // The device manager reads these with JUCE's number parsing, which overflows on long
    // digit runs: only plain short numbers pass.
    if (!IsPlainNumber(xml->getStringAttribute("audioDeviceRate", "0"), true) ||
        !IsPlainNumber(xml->getStringAttribute("audioDeviceBufferSize", "0"), false))
        return nullptr;
    return xml;
}

}  // namespace cantelo
