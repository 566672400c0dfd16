#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace cantelo {

// Writes a picture of a test under screenshots/ in the test's working folder.
inline bool SaveScreenshot(const juce::Image& image, const juce::String& name) {
    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile("screenshots");
    folder.createDirectory();
    const juce::File file = folder.getChildFile(name + ".png");
    file.deleteFile();
    juce::FileOutputStream stream(file);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream(image, stream);
}

}  // namespace cantelo
