/*
 * Draws an information icon in the theme's text colour and, while there is unread news, a red dot
 * over its corner. One flag drives the dot and the accessible description; setting it also
 * repaints and may speak an announcement. A change of look rebuilds the icon and its texts.
 */
#include "app/news/NewsInfoButton.h"

namespace cantelo {

namespace {

constexpr int kIconInset = 7;
constexpr int kDotOffset = 2;
const juce::Colour kDotColour{0xffff0000};

// An information sign in white on a 512 square: a ring, the letter's stem and base, and its dot.
constexpr const char* kInformationIcon = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 512 512">
<circle cx="248" cy="248" r="184" fill="none" stroke="#ffffff" stroke-width="32"/>
<path d="M220 220 L252 220 L252 336 M208 340 L296 340" fill="none" stroke="#ffffff" stroke-width="32"
 stroke-linecap="round" stroke-linejoin="round"/>
<circle cx="248" cy="156" r="26" fill="#ffffff"/>
</svg>)";

}  // namespace

NewsInfoButton::NewsInfoButton() : juce::DrawableButton("NewsInfoButton", juce::DrawableButton::ImageOnButtonBackground) {
    setWantsKeyboardFocus(false);
    setColour(juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    UpdateImages();
}

NewsInfoButton::~NewsInfoButton() = default;

void NewsInfoButton::UpdateImages() {
    // The icon is parsed afresh each time because the recolouring looks for white, which an
    // already recoloured drawable no longer has. setImages takes copies, so the local drawable may
    // go.
    if (const auto svg = juce::XmlDocument::parse(kInformationIcon)) {
        if (auto icon = juce::Drawable::createFromSVG(*svg)) {
            icon->replaceColour(juce::Colours::white, findColour(juce::TextButton::textColourOffId));
            setImages(icon.get());
        }
    }
    setTooltip(TRANS("New Arrivals"));
    UpdateAccessibleTexts();
}

void NewsInfoButton::UpdateAccessibleTexts() {
    setTitle(TRANS("News"));
    setDescription(newArrivals ? TRANS("New Arrivals") : TRANS("No new arrivals."));
}

void NewsInfoButton::SetHasNewArrivals(bool hasNewArrivals) {
    newArrivals = hasNewArrivals;
    UpdateAccessibleTexts();
    // A call with true announces even if the flag was already set; clearing it is silent.
    if (newArrivals)
        juce::AccessibilityHandler::postAnnouncement(TRANS("New Arrivals"),
                                                     juce::AccessibilityHandler::AnnouncementPriority::medium);
    repaint();
}

juce::Rectangle<float> NewsInfoButton::getImageBounds() const {
    // A 30 by 30 button leaves 30 - 2 * 7 = 16 pixels for the icon; jmax keeps tiny buttons from
    // giving negative sizes.
    return juce::Rectangle<int>(kIconInset, kIconInset, juce::jmax(0, getWidth() - 2 * kIconInset),
                                juce::jmax(0, getHeight() - 2 * kIconInset))
        .toFloat();
}

// The icon is a child component, so a dot drawn in paint would lie beneath it. On a 30 by 30
// button the dot is 30 / 4 = 7 pixels wide, in whole numbers.
void NewsInfoButton::paintOverChildren(juce::Graphics& g) {
    if (!newArrivals) return;
    const int diameter = juce::jmin(getHeight() / 4, getWidth() / 4);
    g.setColour(kDotColour);
    g.fillEllipse(static_cast<float>(kDotOffset), static_cast<float>(kDotOffset), static_cast<float>(diameter),
                  static_cast<float>(diameter));
}

void NewsInfoButton::lookAndFeelChanged() {
    juce::DrawableButton::lookAndFeelChanged();
    UpdateImages();
}

}  // namespace cantelo
