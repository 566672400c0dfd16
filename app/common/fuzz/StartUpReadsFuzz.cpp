#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/common/CommandLine.h"
#include "app/common/DefaultSettings.h"
#include "app/common/StartUpSettings.h"
#include "app/common/fuzz/FileText.h"

// What the host program reads at start, the first byte choosing the reader: the
// command line, window_state, default_settings and device_settings.xml (recent_files is
// read by JUCE's list of recent files, a split into lines).
// Every reader takes any text; the default settings write back a text that reads as
// the same values.

namespace cantelo {

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void ReadDeviceState(const uint8_t* data, size_t size) {
    const std::unique_ptr<juce::XmlElement> xml = ReadDeviceSettings(data, size);
    if (xml == nullptr) return;
    Check(xml->hasTagName("DEVICESETUP"));
    // The attributes the device manager looks at.
    xml->getStringAttribute("deviceType");
    xml->getStringAttribute("audioOutputDeviceName");
    xml->getDoubleAttribute("audioDeviceRate");
    xml->getIntAttribute("audioDeviceBufferSize");
    juce::BigInteger channels;
    channels.parseString(xml->getStringAttribute("audioDeviceOutChans", "11"), 2);
    for (auto* child : xml->getChildWithTagNameIterator("MIDIINPUT")) child->getStringAttribute("name");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const juce::String text = FileTextOf(data + 1, size - 1);
    switch (data[0] % 4) {
        case 0: {
            const juce::String path = ParseCommandLineFile(text);
            Check(path.length() <= text.length());
            Check(!path.containsChar(' ') || text.containsChar('"'));
            break;
        }
        case 1: {
            const SavedWindowState state = ParseWindowState(text);
            Check(state.bounds.length() <= text.length());
            break;
        }
        case 2: {
            DefaultSettings settings;
            settings.FromString(text);
            const juce::String written = settings.ToString();
            DefaultSettings reread;
            reread.FromString(written);
            for (int i = 0; i < DefaultSettings::kCount; ++i) Check(reread.GetBool(i) == settings.GetBool(i));
            break;
        }
        default:
            ReadDeviceState(data + 1, size - 1);
            break;
    }
    return 0;
}

}  // namespace cantelo
