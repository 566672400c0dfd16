/*
 * Turns SVG text held in the program into drawables, and paints speaker pictures and download
 * progress. An icon request goes through FromSvg to the shared IconCache, which parses a text on
 * first use and hands out copies, so recolouring one never touches the cached drawing. The
 * placeholder picture is the logo rendered once into an image. The two drawing functions keep no
 * state, and the progress arc takes its position from the clock.
 */
#include "app/voiceviews/VoiceViewIcons.h"

namespace cantelo {

namespace {

std::unique_ptr<juce::Drawable> Parse(const char* text) {
    const std::unique_ptr<juce::XmlElement> svg = juce::XmlDocument::parse(juce::String::fromUTF8(text));
    std::unique_ptr<juce::Drawable> drawable = svg != nullptr ? juce::Drawable::createFromSVG(*svg) : nullptr;
    // An empty drawable stands in for text that does not parse, so callers can use the result
    // without a null check.
    if (drawable == nullptr) return std::make_unique<juce::DrawableComposite>();
    return drawable;
}

std::unique_ptr<juce::Drawable> FromSvg(const char* text, juce::Colour colour) {
    const juce::SharedResourcePointer<VoiceViewIcons::IconCache> icons;
    std::unique_ptr<juce::Drawable> drawable = icons->Copy(text);
    // Only parts in exactly this white change; an icon part drawn in another colour would keep it.
    if (colour != juce::Colours::white) drawable->replaceColour(juce::Colours::white, colour);
    return drawable;
}

constexpr const char* kDownloadSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10" width="10" height="10">
<path d="M5 0 L5 6.5 M1 3 L5 7 L9 3 M0 10 L10 10" fill="none" stroke="#ffffff" stroke-width="2"
 stroke-linecap="round" stroke-linejoin="round"/></svg>)svg";

constexpr const char* kDeleteSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 21" width="16" height="21">
<path d="M1 4 L15 4 M6 4 L6 1.5 L10 1.5 L10 4 M2.5 4 L3.5 19.5 L12.5 19.5 L13.5 4" fill="none" stroke="#ffffff"
 stroke-width="1.6" stroke-linejoin="round" stroke-linecap="round"/>
<path d="M5.6 7.5 L5.9 16.5 M8 7.5 L8 16.5 M10.4 7.5 L10.1 16.5" fill="none" stroke="#ffffff" stroke-width="1.4"
 stroke-linecap="round"/></svg>)svg";

constexpr const char* kSortAscendingSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 16" width="20" height="16">
<path d="M4 15 L4 1.5 M1 4.5 L4 1.5 L7 4.5" fill="none" stroke="#ffffff" stroke-width="1.6" stroke-linecap="round"
 stroke-linejoin="round"/>
<path d="M9.5 3 L19 3 M9.5 8 L16 8 M9.5 13 L13 13" fill="none" stroke="#ffffff" stroke-width="1.8"
 stroke-linecap="round"/></svg>)svg";

constexpr const char* kSortDescendingSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 16" width="20" height="16">
<path d="M4 1 L4 14.5 M1 11.5 L4 14.5 L7 11.5" fill="none" stroke="#ffffff" stroke-width="1.6"
 stroke-linecap="round" stroke-linejoin="round"/>
<path d="M9.5 3 L13 3 M9.5 8 L16 8 M9.5 13 L19 13" fill="none" stroke="#ffffff" stroke-width="1.8"
 stroke-linecap="round"/></svg>)svg";

// A round badge: a sung phrase rising over a staff line and a note head.
constexpr const char* kLogoSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 584 584" width="584" height="584">
<circle cx="292" cy="292" r="280" fill="#1f7a8c"/>
<circle cx="292" cy="292" r="236" fill="none" stroke="#e1f2f5" stroke-width="14"/>
<path d="M120 372 C190 372 214 214 292 214 C370 214 394 300 464 300" fill="none" stroke="#ffffff"
 stroke-width="34" stroke-linecap="round"/>
<ellipse cx="214" cy="404" rx="46" ry="34" fill="#f6b93b" transform="rotate(-24 214 404)"/>
<path d="M256 394 L256 250" fill="none" stroke="#f6b93b" stroke-width="18" stroke-linecap="round"/>
</svg>)svg";

}  // namespace

namespace VoiceViewIcons {

std::unique_ptr<juce::Drawable> IconCache::Copy(const char* svgText) {
    const juce::ScopedLock lock(mutex);
    // The key is the pointer, not the text it points to, so callers must pass strings that stay
    // unchanged at one address for the cache's life, as the constants above do. The lock is held
    // until the copy is made, so two threads cannot parse or insert at once.
    auto& parsed = drawings[svgText];
    if (parsed == nullptr) parsed = Parse(svgText);
    return parsed->createCopy();
}

std::unique_ptr<juce::Drawable> CreateDownloadIcon(juce::Colour colour) { return FromSvg(kDownloadSvg, colour); }
std::unique_ptr<juce::Drawable> CreateDeleteIcon(juce::Colour colour) { return FromSvg(kDeleteSvg, colour); }
std::unique_ptr<juce::Drawable> CreateSortIcon(bool ascending, juce::Colour colour) {
    return FromSvg(ascending ? kSortAscendingSvg : kSortDescendingSvg, colour);
}
// White means no recolouring here, so the logo keeps its own colours; another colour would repaint
// its white curve.
std::unique_ptr<juce::Drawable> CreateLogo() { return FromSvg(kLogoSvg, juce::Colours::white); }

PlaceholderPicture::PlaceholderPicture() {
    constexpr int width = 200, height = 114;
    juce::Image image(juce::Image::RGB, width, height, true);
    {
        // The graphics context ends with this block, so the drawing is complete before the image
        // is handed on.
        juce::Graphics g(image);
        g.fillAll(juce::Colours::white);
        CreateLogo()->drawWithin(g, juce::Rectangle<float>(0, 0, width, height).reduced(14.0f),
                                 juce::RectanglePlacement::centred, 1.0f);
    }
    auto drawable = std::make_unique<juce::DrawableImage>();
    drawable->setImage(image);
    picture = std::move(drawable);
}

}  // namespace VoiceViewIcons

void DrawSpeakerPicture(juce::Graphics& g, const juce::Drawable& picture, juce::Rectangle<float> area) {
    if (area.isEmpty()) return;
    g.setColour(juce::Colours::white);
    g.fillRect(area);
    // A 200 x 114 picture in a 100 x 58 area is scaled by 0.5 to 100 x 57; in a 400 x 228 area it
    // keeps its size, with white around it.
    picture.drawWithin(g, area, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
}

void DrawDownloadProgress(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour,
                          const juce::Font& baseFont, int percent) {
    // The step comes from the clock, so a caller only has to repaint: at 437 ms into a second it
    // is 4, and the arc runs from 144 to 189 degrees, clockwise from the top.
    const int step = static_cast<int>((juce::Time::currentTimeMillis() % 1000) / 100);
    const float angle = static_cast<float>(step) * juce::MathConstants<float>::twoPi / 10.0f;
    juce::Path arc;
    arc.addCentredArc(area.getCentreX(), area.getCentreY(), area.getWidth() / 2.0f, area.getHeight() / 2.0f, 0.0f,
                      angle, angle + juce::MathConstants<float>::pi / 4.0f, true);
    g.setColour(colour);
    g.strokePath(arc, juce::PathStrokeType(3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    // The lower limit keeps the height positive when the base font is 3 high or less.
    const float height = juce::jlimit(0.1f, 10000.0f, baseFont.getHeight() - 3.0f);
    g.setFont(baseFont.boldened().withHeight(height));
    g.drawText(juce::String(percent) + "%", area, juce::Justification::centred, true);
}

}  // namespace cantelo
