/*
 * Checks how two saved start-up texts are read: the window state, which splits into a full-screen
 * flag and the bounds text, and the audio device settings, which are parsed as XML. Device
 * settings must have the expected root and plainly written values, or the reader returns null.
 */
#include <gtest/gtest.h>

#include "app/common/StartUpSettings.h"

namespace cantelo {

TEST(StartUpSettings, WindowStateNotesFullScreenAndKeepsTheBoundsText) {
    const struct {
        const char* text;
        bool fullScreen;
        const char* bounds;
    } cases[] = {{"10 20 800 600", false, "10 20 800 600"},
                 {"  fs 0 0 1600 1000", true, " 0 0 1600 1000"},
                 {"", false, ""},
                 {"f 1 2 3 4", false, "f 1 2 3 4"}};
    // Leading blanks before "fs" are skipped, and what follows it is kept with its blank, so "  fs
    // 0 0 1600 1000" leaves " 0 0 1600 1000". A lone "f" is no marker, and the text then stays
    // whole.
    for (const auto& c : cases) {
        const SavedWindowState state = ParseWindowState(c.text);
        EXPECT_EQ(state.fullScreen, c.fullScreen) << c.text;
        EXPECT_EQ(state.bounds, juce::String(c.bounds)) << c.text;
    }
}

TEST(StartUpSettings, DeviceSettingsPassOnlyAsJuceWritesThem) {
    const juce::String declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // The declaration may be missing, but comments, processing instructions and control characters
    // are refused. Numbers must be in plain form: the rate passes as 48000.0 but not as 4.8e4 or
    // with a run of leading zeros, and the buffer size must have no fraction.
    const struct {
        juce::String text;
        bool read;
    } cases[] = {
        {declaration + "<DEVICESETUP deviceType=\"ALSA\" audioDeviceRate=\"48000.0\" audioDeviceBufferSize=\"512\"/>\n", true},
        {"<DEVICESETUP audioOutputDeviceName=\"default\"><MIDIINPUT name=\"keys\"/></DEVICESETUP>", true},
        {declaration + "<OTHER/>", false},
        {declaration + "<DEVICESETUP>text<!-- a note -->more</DEVICESETUP>", false},
        {declaration + "<DEVICESETUP>\"<?pi?>text</DEVICESETUP>", false},
        {declaration + "<DEVICESETUP audioDeviceRate=\"0000000000000000133423\"/>", false},
        {declaration + "<DEVICESETUP audioDeviceRate=\"4.8e4\"/>", false},
        {declaration + "<DEVICESETUP audioDeviceBufferSize=\"512.5\"/>", false},
        {declaration + "<DEVICESETUP deviceType=\"A\x04LSA\"/>", false},
        {"", false},
    };
    for (const auto& c : cases) {
        const juce::MemoryBlock bytes(c.text.toRawUTF8(), c.text.getNumBytesAsUTF8());
        EXPECT_EQ(ReadDeviceSettings(bytes.getData(), bytes.getSize()) != nullptr, c.read) << c.text;
    }
    // The byte F5 never occurs in UTF-8. The size leaves out the literal's closing null, which is
    // not part of the text.
    const char brokenUtf8[] = "<DEVICESETUP deviceType=\"\xf5\"/>";
    EXPECT_EQ(ReadDeviceSettings(brokenUtf8, sizeof(brokenUtf8) - 1), nullptr);
    // The attribute alone is 1,048,576 characters long; this text is refused although its form is
    // ordinary.
    const juce::String huge = "<DEVICESETUP deviceType=\"" + juce::String::repeatedString("a", 1 << 20) + "\"/>";
    EXPECT_EQ(ReadDeviceSettings(huge.toRawUTF8(), huge.getNumBytesAsUTF8()), nullptr);
}

}  // namespace cantelo
