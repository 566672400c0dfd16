/*
 * Turns shortcut mappings from XML text into an element tree and back, accepting a file only as a
 * whole: one bad entry, a wrong root tag or a size over the limit gives null instead of a partial
 * map. Writing makes missing parent folders first, then hands the UTF-8 bytes to AtomicFile.
 */
#include "app/host/KeyMapFile.h"

#include "app/host/AtomicFile.h"

namespace KeyMapFile {

namespace {

constexpr const char* kRoot = "KEYMAPPINGS";
constexpr const char* kMapping = "MAPPING";
constexpr const char* kUnmapping = "UNMAPPING";

bool IsHexIdentifier(const juce::String& text) {
    // Eight hex digits fill 32 bits, so "1a2B" passes, while "0x10" (for its x) and a ninth digit
    // fail.
    return text.isNotEmpty() && text.length() <= 8 && text.containsOnly("0123456789abcdefABCDEF");
}

bool IsValidEntry(const juce::XmlElement& entry) {
    if (!entry.hasTagName(kMapping) && !entry.hasTagName(kUnmapping)) return false;
    return IsHexIdentifier(entry.getStringAttribute("commandId")) && entry.getStringAttribute("key").isNotEmpty() &&
           entry.getNumChildElements() == 0;
}

}  // namespace

std::unique_ptr<juce::XmlElement> Parse(const juce::String& text) {
    std::unique_ptr<juce::XmlElement> root = juce::XmlDocument::parse(text);
    if (root == nullptr || !root->hasTagName(kRoot)) return nullptr;
    for (const auto* entry : root->getChildIterator())
        if (!IsValidEntry(*entry)) return nullptr;
    return root;
}

std::unique_ptr<juce::XmlElement> Read(const juce::File& file) {
    // The size is tested first, so an oversized file is not read into memory.
    if (!file.existsAsFile() || file.getSize() > kMaxFileBytes) return nullptr;
    return Parse(file.loadFileAsString());
}

bool Write(const juce::File& file, const juce::XmlElement& keyMap) {
    if (!file.getParentDirectory().createDirectory().wasOk()) return false;
    const juce::String text = keyMap.toString();
    const juce::MemoryBlock bytes(text.toRawUTF8(), text.getNumBytesAsUTF8());
    return AtomicFile::Write(file, bytes.getData(), bytes.getSize());
}

}  // namespace KeyMapFile
