/*
 * Builds real host windows against the Config singleton and checks what they take from the
 * settings and what they leave behind at exit. The tests store a setting or file, open a
 * HostWindow in an inner scope and, where exit work matters, look at the result after that scope
 * has destroyed it. Config outlives the single test, so the settings changed here are emptied or
 * zeroed at the end for the tests that follow.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

#include "app/host/tests/HostWindowFixture.h"
#include "app/widgets/tests/Screenshots.h"

namespace cantelo {

using namespace HostTesting;

TEST(MainWindowState, BoundsRoundTripAndOffScreenBoundsMoveIntoTheDisplay) {
    Config& config = Config::GetInstance();
    // The stored text is x, y, width and height, so this opens at 120, 80 with a size of 1000 by
    // 760.
    config.SetWindowState("120 80 1000 760");
    {
        HostWindow host;
        EXPECT_EQ(host.window->getBounds(), juce::Rectangle<int>(120, 80, 1000, 760));
        host.window->setBounds(200, 100, 1100, 800);
    }
    EXPECT_EQ(config.GetWindowState(), "200 100 1100 800");

    config.SetWindowState("5000 4000 900 700");
    {
        HostWindow host;
        // The saved corner at 5000, 4000 lies outside the display. The window has to be moved
        // whole into the user area with its width kept, so the display must be at least 900 wide
        // for this to pass.
        const juce::Rectangle<int> display =
            juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
        EXPECT_TRUE(display.contains(host.window->getBounds())) << host.window->getBounds().toString();
        EXPECT_EQ(host.window->getWidth(), 900);
    }

    // The "fs " prefix marks full screen and stands ahead of the bounds.
    config.SetWindowState("fs 100 100 900 700");
    {
        HostWindow host;
        // Full screen may take effect only after window messages are handled, so the message loop
        // is pumped until it does. Leaving the scope earlier could save an ordinary window state.
        ASSERT_TRUE(PumpUntil([&] { return host.window->isFullScreen(); }));
    }
    EXPECT_TRUE(config.GetWindowState().startsWith("fs ")) << config.GetWindowState();
    config.SetWindowState({});
}

TEST(MainWindowState, ColourAdjustmentFollowsTheSettings) {
    Config& config = Config::GetInstance();
    // Zero is neutral and gives a factor of 1. Saturation spans 0 to 2, so 100 gives 2.0, while
    // brightness and contrast span 0.5 to 1.5, so -100 gives 0.5. The effect is expected only when
    // some factor differs from 1.
    const struct {
        double saturation, brightness, contrast;
        float saturationFactor, brightnessFactor, contrastFactor;
        bool effect;
    } cases[] = {{0, 0, 0, 1.0f, 1.0f, 1.0f, false},   {100, 0, 0, 2.0f, 1.0f, 1.0f, true},
                 {-100, 0, 0, 0.0f, 1.0f, 1.0f, true}, {0, 100, 0, 1.0f, 1.5f, 1.0f, true},
                 {0, -100, 0, 1.0f, 0.5f, 1.0f, true}, {0, 0, 100, 1.0f, 1.0f, 1.5f, true},
                 {0, 0, -100, 1.0f, 1.0f, 0.5f, true}};
    HostWindow host;
    for (const auto& c : cases) {
        config.SetSaturation(c.saturation);
        config.SetBrightness(c.brightness);
        config.SetContrast(c.contrast);
        // The window is told to take up the new settings through a look and feel change; the same
        // host serves all rows.
        host.window->sendLookAndFeelChange();
        const ColorAdjustmentFilter* filter = host.window->GetColorAdjustmentFilter();
        EXPECT_FLOAT_EQ(filter->GetSaturation(), c.saturationFactor);
        EXPECT_FLOAT_EQ(filter->GetBrightness(), c.brightnessFactor);
        EXPECT_FLOAT_EQ(filter->GetContrast(), c.contrastFactor);
        EXPECT_EQ(host.window->getComponentEffect() != nullptr, c.effect);
    }
    // The last row leaves contrast at -100 and the other two at 0, so clearing contrast lets the
    // screenshot show saturation alone.
    config.SetContrast(0);
    config.SetSaturation(40);
    host.window->sendLookAndFeelChange();
    host.window->repaint();
    Pump(100);
    SaveScreenshot(host.window->createComponentSnapshot(host.window->getLocalBounds(), true, 1.0f),
                   "host_saturation_40");
    config.SetSaturation(0);
    config.SetBrightness(0);
    config.SetContrast(0);
}

TEST(MainWindowState, ExitWritesTheDeviceStateOnlyWhenThereIsOneAndRemovesThePrivateTemporaryFolder) {
    const juce::File deviceState =
        Config::GetInstance().GetHostDataDirectory().getChildFile(MainComponent::kDeviceSettingsFileName);
    // A file left from an earlier run would make the check after exit meaningless.
    deviceState.deleteFile();
    {
        HostWindow host;
        const juce::File temporary = MainComponent::TemporaryFolder();
        EXPECT_TRUE(temporary.isAChildOf(juce::File(std::getenv("XDG_RUNTIME_DIR"))));
        struct stat status {};
        ASSERT_EQ(stat(temporary.getFullPathName().toRawUTF8(), &status), 0);
        // The mask drops the file type bits, leaving the permissions: full access for the owner
        // and none for others.
        EXPECT_EQ(status.st_mode & 0777, 0700u);
        // A file in a subfolder makes the exit remove a folder that is not empty.
        ASSERT_TRUE(temporary.getChildFile("Recordings").createDirectory());
        ASSERT_TRUE(temporary.getChildFile("Recordings/take.wav").replaceWithText("take"));
    }
    EXPECT_FALSE(deviceState.exists()) << "no device state was read or chosen";
    EXPECT_FALSE(MainComponent::TemporaryFolder().exists());

    // While another host runs (its share stands here for it), an exit leaves what that
    // one may have recorded; the other's own exit then removes the folder.
    {
        auto otherHost = std::make_unique<cantelo::platform::SharedUse>(MainComponent::TemporaryFolderUseName());
        const juce::File take = MainComponent::TemporaryFolder().getChildFile("Recordings/take.wav");
        {
            HostWindow host;
            ASSERT_TRUE(take.getParentDirectory().createDirectory());
            ASSERT_TRUE(take.replaceWithText("take"));
        }
        EXPECT_TRUE(take.existsAsFile());
        // The share has to be released before the next host starts, so that this host is the last
        // user when it exits.
        otherHost.reset();
        { HostWindow host; }
        EXPECT_FALSE(MainComponent::TemporaryFolder().exists());
    }

    // A stored device state is written back at exit, whether or not its device opens.
    const juce::String stored = R"(<?xml version="1.0" encoding="UTF-8"?>
<DEVICESETUP deviceType="ALSA" audioOutputDeviceName="no such device" audioDeviceRate="44100.0"/>
)";
    ASSERT_TRUE(deviceState.replaceWithText(stored));
    { HostWindow host(true); }
    ASSERT_TRUE(deviceState.existsAsFile());
    // Only the root tag is compared, so the attributes may be written differently from the stored
    // text.
    const std::unique_ptr<juce::XmlElement> written = juce::parseXML(deviceState);
    ASSERT_NE(written, nullptr);
    EXPECT_TRUE(written->hasTagName("DEVICESETUP"));
    deviceState.deleteFile();
}

TEST(MainWindowState, RecentFilesAndTheMetronomeDefaultComeFromTheSettings) {
    Config& config = Config::GetInstance();
    // Entries are separated by line breaks, so the space in the second path must not split it.
    config.SetRecentFiles("/songs/a.nwsln\n/songs/b c.nwsln");
    config.SetDefaultSettings("metronome=0\n");
    {
        HostWindow host;
        EXPECT_EQ(host.Main().GetProject().GetRecentFiles().getAllFilenames(),
                  juce::StringArray("/songs/a.nwsln", "/songs/b c.nwsln"));
        EXPECT_FALSE(host.Controller().IsMetronomeOn());
        EXPECT_FALSE(host.Transport().GetMetronomeButton().getToggleState());
        // Emptied while the host still runs, so the list found afterwards can only have been
        // written back by the host.
        config.SetRecentFiles({});
    }
    EXPECT_EQ(config.GetRecentFiles(), "/songs/a.nwsln\n/songs/b c.nwsln");
    // The opposite value is tried as well, since a fixed default would satisfy one of the two
    // checks.
    config.SetDefaultSettings("metronome=1\n");
    {
        HostWindow host;
        EXPECT_TRUE(host.Controller().IsMetronomeOn());
        EXPECT_TRUE(host.Transport().GetMetronomeButton().getToggleState());
    }
    config.SetDefaultSettings({});
    config.SetRecentFiles({});
}

}  // namespace cantelo
