#include "app/plugincontent/PluginIcons.h"

namespace cantelo {

namespace PluginIcons {

namespace {

// In the order of Icon.
const char* const kSvgs[kNumIcons] = {
    // A curved arrow pointing left.
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path d="M9 5 L3 10 L9 15 V11.5 H14 )"
    R"(A4.5 4.5 0 0 1 14 20.5 H10 V22.5 H14 A6.5 6.5 0 0 0 14 9.5 H9 Z" fill="#ffffff"/></svg>)",
    // A curved arrow pointing right.
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path d="M15 5 L21 10 L15 15 V11.5 H10 )"
    R"(A4.5 4.5 0 0 0 10 20.5 H14 V22.5 H10 A6.5 6.5 0 0 1 10 9.5 H15 Z" fill="#ffffff"/></svg>)",
    // A snowflake: three crossing strokes with small branches.
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><g stroke="#ffffff" stroke-width="1.8" )"
    R"(stroke-linecap="round" fill="none"><path d="M12 2 V22 M3.3 7 L20.7 17 M3.3 17 L20.7 7"/>)"
    R"(<path d="M9.5 3.5 L12 6 L14.5 3.5 M9.5 20.5 L12 18 L14.5 20.5"/></g></svg>)",
    // Two speech bubbles, one with a Latin letter and one with a kana-like stroke.
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><g fill="none" stroke="#ffffff" )"
    R"(stroke-width="1.6" stroke-linejoin="round"><path d="M2 3 H13 V11 H7 L4 14 V11 H2 Z"/>)"
    R"(<path d="M11 10 H22 V18 H20 V21 L17 18 H11 Z"/><path d="M5 9 L7.5 4.5 L10 9 M6 7.5 H9"/>)"
    R"(<path d="M14 12.5 H19 M16.5 12 V16.5 M14.5 16 Q17 13 19.5 15.5"/></g></svg>)",
    // Play: a triangle pointing right.
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100"><path d="M0 0 L100 50 L0 100 Z" )"
    R"(fill="#ffffff"/></svg>)",
    // Stop: a square.
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100"><path d="M10 10 H90 V90 H10 Z" )"
    R"(fill="#ffffff"/></svg>)",
    // Return to start: a bar and a triangle pointing left.
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100"><path d="M100 0 L10 50 L100 100 Z )"
    R"(M0 0 H10 V100 H0 Z" fill="#ffffff"/></svg>)",
    // Menu: three bars with rounded ends.
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32"><g stroke="#ffffff" stroke-width="4" )"
    R"(stroke-linecap="round"><path d="M6 8 H26 M6 16 H26 M6 24 H26"/></g></svg>)",
    // Settings: a cogwheel of eight teeth around a hole.
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><g fill="none" stroke="#ffffff" )"
    R"(stroke-width="3"><circle cx="12" cy="12" r="5.5"/><path d="M12 2 V5.5 M12 18.5 V22 M2 12 H5.5 )"
    R"(M18.5 12 H22 M4.9 4.9 L7.4 7.4 M16.6 16.6 L19.1 19.1 M4.9 19.1 L7.4 16.6 M16.6 7.4 L19.1 4.9"/></g></svg>)",
};

}  // namespace

const char* Svg(Icon icon) {
    return kSvgs[icon];
}

std::unique_ptr<juce::Drawable> Make(Icon icon, juce::Colour colour) {
    const std::unique_ptr<juce::XmlElement> xml = juce::parseXML(juce::String::fromUTF8(Svg(icon)));
    if (xml == nullptr) return nullptr;
    std::unique_ptr<juce::Drawable> drawable = juce::Drawable::createFromSVG(*xml);
    if (drawable != nullptr) drawable->replaceColour(juce::Colour(0xFFFFFFFF), colour);
    return drawable;
}

void Apply(juce::DrawableButton& button, Icon icon, juce::Colour iconColour, juce::Colour background) {
    if (const std::unique_ptr<juce::Drawable> image = Make(icon, iconColour)) button.setImages(image.get());
    button.setColour(juce::TextButton::buttonColourId, background);
}

}  // namespace PluginIcons

}  // namespace cantelo
