#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The texts the host program reads from its settings at start.

namespace cantelo {

// window_state: JUCE's window-state text, with "fs" before the bounds when the window
// was full screen. Leading blanks are removed; a leading "fs" is noted and dropped.
struct SavedWindowState {
    bool fullScreen = false;
    juce::String bounds;  // the rest, for juce::ResizableWindow::restoreWindowStateFromString
};
SavedWindowState ParseWindowState(const juce::String& text);

// device_settings.xml: the audio device's stored state, an element DEVICESETUP; null for
// anything else. Bytes that are no UTF-8 text, hold control characters other than tab and
// line ends, hold a comment or a processing instruction after the XML declaration, or are
// more than kMaxDeviceSettingsBytes, are refused before JUCE's XML parser sees them (it
// can run for ever on such text).
inline constexpr size_t kMaxDeviceSettingsBytes = 1 << 20;
std::unique_ptr<juce::XmlElement> ReadDeviceSettings(const void* data, size_t size);

}  // namespace cantelo
