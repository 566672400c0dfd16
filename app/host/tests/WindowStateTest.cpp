#include <gtest/gtest.h>

#include "app/host/tests/HostWindowFixture.h"
#include "app/widgets/tests/Screenshots.h"

using namespace HostTesting;

TEST(MainWindowState, BoundsRoundTripAndOffScreenBoundsMoveIntoTheDisplay) {
    Config& config = Config::GetInstance();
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
        const juce::Rectangle<int> display =
            juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
        EXPECT_TRUE(display.contains(host.window->getBounds())) << host.window->getBounds().toString();
        EXPECT_EQ(host.window->getWidth(), 900);
    }

    config.SetWindowState("fs 100 100 900 700");
    {
        HostWindow host;
        ASSERT_TRUE(PumpUntil([&] { return host.window->isFullScreen(); }, 2000));
    }
    EXPECT_TRUE(config.GetWindowState().startsWith("fs ")) << config.GetWindowState();
    config.SetWindowState({});
}

TEST(MainWindowState, ColourAdjustmentFollowsTheSettings) {
    Config& config = Config::GetInstance();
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
        host.window->sendLookAndFeelChange();
        const ColorAdjustmentFilter* filter = host.window->GetColorAdjustmentFilter();
        EXPECT_FLOAT_EQ(filter->GetSaturation(), c.saturationFactor);
        EXPECT_FLOAT_EQ(filter->GetBrightness(), c.brightnessFactor);
        EXPECT_FLOAT_EQ(filter->GetContrast(), c.contrastFactor);
        EXPECT_EQ(host.window->getComponentEffect() != nullptr, c.effect);
    }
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

TEST(MainWindowState, ExitWritesNoDeviceStateWithoutOneAndRemovesTheTemporaryFolder) {
    const juce::File deviceState =
        Config::GetInstance().GetHostDataDirectory().getChildFile(MainComponent::kDeviceSettingsFileName);
    deviceState.deleteFile();
    {
        HostWindow host;
        const juce::File temporary = MainComponent::TemporaryFolder();
        ASSERT_TRUE(temporary.getChildFile("recording").createDirectory());
        ASSERT_TRUE(temporary.getChildFile("recording/take.wav").replaceWithText("take"));
    }
    EXPECT_FALSE(deviceState.exists());
    EXPECT_FALSE(MainComponent::TemporaryFolder().exists());
}
