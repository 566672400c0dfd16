#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace cantelo {

// The user's key bindings, kept as the differences from the default keys (the host
// program's in standalone_keymap.xml in its settings folder, the plug-ins' in
// keymap.xml in the plug-in settings folder): a KEYMAPPINGS root with one
// MAPPING element per key added to a command and one UNMAPPING element per default key
// removed. Reading accepts only that shape, so a damaged file leaves the defaults.
namespace KeyMapFile {

inline constexpr const char* kHostFileName = "standalone_keymap.xml";
inline constexpr const char* kPluginFileName = "keymap.xml";
// Larger files are not read: a full set of bindings takes a few kilobytes.
inline constexpr juce::int64 kMaxFileBytes = 1024 * 1024;

// The key map's XML when the text is a well-formed key map, else null.
std::unique_ptr<juce::XmlElement> Parse(const juce::String& text);
// The key map of a file: null when the path is missing, a folder, too large or not a
// key map.
std::unique_ptr<juce::XmlElement> Read(const juce::File& file);
// The XML as the program writes it (default header, lines wrapped at 60 columns and
// ended by CR LF), replacing the file atomically; the folder is created when missing.
bool Write(const juce::File& file, const juce::XmlElement& keyMap);

}  // namespace KeyMapFile

}  // namespace cantelo
