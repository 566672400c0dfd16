/*
 * Tests how the stored look settings take effect: the colour adjustments as a component effect,
 * the colour mode on the shared look and feel, and the language on translated texts. The settings,
 * the default look and the translations are shared by the whole process, so the tests put neutral
 * values back as they finish.
 */
#include <gtest/gtest.h>

#include "app/common/Config.h"
#include "app/look/ColorAdjustmentFilter.h"
#include "app/plugincontent/PluginEditorLook.h"
#include "app/translations/Translations.h"

namespace cantelo {

TEST(PluginEditorLook, ColourSettingsStoreTheirFactorsAndInstallOrRemoveTheFilter) {
    struct Case {
        double saturation, brightness, contrast;
        float saturationFactor, brightnessFactor, contrastFactor;
        bool installed;
    };
    // Zero is neutral for each setting. Saturation runs from 0 to 2, so -100 gives 0, while
    // brightness and contrast move half as far: 100 gives 1.5, -50 gives 0.75 and -100 gives 0.5.
    // The last row repeats the first to show that a filter already installed is removed again.
    const Case cases[] = {
        {0, 0, 0, 1.0f, 1.0f, 1.0f, false},
        {-100, 0, 0, 0.0f, 1.0f, 1.0f, true},
        {100, 100, -100, 2.0f, 1.5f, 0.5f, true},
        {0, -50, 0, 1.0f, 0.75f, 1.0f, true},
        {0, 0, 0, 1.0f, 1.0f, 1.0f, false},
    };
    Config& config = Config::GetInstance();
    juce::Component window;
    ColorAdjustmentFilter filter;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.saturation << " " << c.brightness << " " << c.contrast);
        config.SetSaturation(c.saturation);
        config.SetBrightness(c.brightness);
        config.SetContrast(c.contrast);
        filter.ApplyUserSettings(window);
        EXPECT_FLOAT_EQ(filter.GetSaturation(), c.saturationFactor);
        EXPECT_FLOAT_EQ(filter.GetBrightness(), c.brightnessFactor);
        EXPECT_FLOAT_EQ(filter.GetContrast(), c.contrastFactor);
        EXPECT_EQ(window.getComponentEffect() == &filter, c.installed);
    }
    // Another effect installed already stays.
    juce::GlowEffect other;
    window.setComponentEffect(&other);
    config.SetSaturation(20);
    filter.ApplyUserSettings(window);
    EXPECT_EQ(window.getComponentEffect(), &other);
    // Neutral settings clear the window's effect, even one that is not the filter.
    config.SetSaturation(0);
    filter.ApplyUserSettings(window);
    EXPECT_EQ(window.getComponentEffect(), nullptr);
}

TEST(PluginEditorLook, TheSharedLookFollowsTheColourModeAndTheTranslationsTheLanguage) {
    Config& config = Config::GetInstance();
    config.SetColorMode(1);
    PluginLookAndFeel look;
    EXPECT_FALSE(look.IsDarkMode());
    // The look was built in light mode, so turning dark shows that Install reads the setting
    // again.
    config.SetColorMode(0);
    PluginEditorLook::Install(look);
    EXPECT_TRUE(look.IsDarkMode());
    EXPECT_EQ(&juce::Desktop::getInstance().getDefaultLookAndFeel(), &look);
    // The look is a local object, so the desktop must let go of it before the test ends.
    juce::Desktop::getInstance().setDefaultLookAndFeel(nullptr);

    Translations::InstallTranslations("ja_JP");
    EXPECT_NE(TRANS("Cancel"), "Cancel");
    // An unknown language drops the Japanese texts and leaves the keys themselves as the text.
    Translations::InstallTranslations("xx_XX");
    EXPECT_EQ(TRANS("Cancel"), "Cancel");
    Translations::InstallTranslations("en_US");
}

}  // namespace cantelo
