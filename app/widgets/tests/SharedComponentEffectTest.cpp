/*
 * Checks how one component borrows another's image effect: sharing copies the source's current
 * effect pointer to the dialog, and destroying either component leaves the other with a valid
 * setting. No test paints anything, so only pointer identity counts.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/widgets/SharedComponentEffect.h"

namespace cantelo {

namespace {

struct DimmingEffect : juce::ImageEffectFilter {
    void applyEffect(juce::Image& image, juce::Graphics& g, float, float alpha) override {
        g.setOpacity(alpha * 0.5f);
        g.drawImageAt(image, 0, 0);
    }
};

// The effect is declared first and so destroyed last, because components keep a plain pointer to
// it. The unique_ptr members let a test destroy the two components in either order.
struct SharingWindows {
    DimmingEffect effect;
    std::unique_ptr<juce::Component> source = std::make_unique<juce::Component>();
    std::unique_ptr<juce::Component> dialog = std::make_unique<juce::Component>();
};

}  // namespace

TEST(SharedComponentEffect, TheDialogDrawsThroughTheSourcesEffectUntilTheSourceGoes) {
    SharingWindows windows;
    ShareComponentEffect(*windows.dialog, *windows.source);
    EXPECT_EQ(windows.dialog->getComponentEffect(), nullptr) << "a source without an effect lends none";

    windows.source->setComponentEffect(&windows.effect);
    ShareComponentEffect(*windows.dialog, *windows.source);
    EXPECT_EQ(windows.dialog->getComponentEffect(), &windows.effect);
    windows.source.reset();
    EXPECT_EQ(windows.dialog->getComponentEffect(), nullptr);
}

TEST(SharedComponentEffect, ADialogClosedFirstLeavesTheSourceAsItWas) {
    SharingWindows windows;
    windows.source->setComponentEffect(&windows.effect);
    ShareComponentEffect(*windows.dialog, *windows.source);
    windows.dialog.reset();
    EXPECT_EQ(windows.source->getComponentEffect(), &windows.effect);
    windows.source.reset();
}

}  // namespace cantelo
