#include "app/look/LookAndFeel_NW.h"

#include "app/look/ColourTable.h"
#include "app/look/FontData.h"
#include "app/look/SystemFonts.h"
#include "app/common/DefaultFolders.h"

#include <map>
#include <mutex>

namespace cantelo {

namespace {

// These two go into the V4 colour scheme, which is held apart from the colours that setColour
// stores by id.
constexpr juce::uint32 kWidgetBackgroundDark = 0xFF02020A;
constexpr juce::uint32 kWidgetBackgroundLight = 0xFFC7CDDE;

constexpr float kMaxToggleFontHeight = 15.0f;
constexpr float kComboCornerSize = 3.0f;
// The zone starts 20 pixels from the right edge and is 15 wide, which leaves 5 pixels free beside
// it: in a box 100 wide it spans 80 to 95. positionComboBoxText uses the same offset to end the
// text there.
constexpr int kComboArrowZoneFromRight = 20;
constexpr int kComboArrowZoneWidth = 15;
constexpr float kTooltipCornerSize = 5.0f;

bool IsInsideChoiceProperty(const juce::Component& component) {
    return component.findParentComponentOfClass<juce::ChoicePropertyComponent>() != nullptr;
}

// The install folder's interface font, read once for every look of the process.
juce::Typeface::Ptr SharedInterfaceTypeface() {
    // The static is initialised on the first call, so a font file replaced later is not picked up
    // until the process restarts. The result may be null, which getTypefaceForFont checks for.
    static const juce::Typeface::Ptr typeface = LoadInterfaceTypeface(DefaultFolders::Get().fontFile);
    return typeface;
}

// Families JUCE does not know (Arial on most Linux systems) would draw nothing: the
// system's nearest font stands in, matched once per family and style.
juce::Typeface::Ptr StandInForMissingFamily(const juce::Font& font) {
    // Guards the map below. The list of known names needs no lock: its initialisation is
    // thread-safe and it is only read afterwards. A font installed while the process runs is not
    // in that list.
    static std::mutex lock;
    static std::map<juce::String, juce::Typeface::Ptr> standIns;
    static const juce::StringArray known = juce::Font::findAllTypefaceNames();
    // Null tells the caller that JUCE can resolve the family itself.
    if (known.contains(font.getTypefaceName())) return nullptr;
    // The style is part of the key, so bold Arial is looked up and stored as "Arial:bold", apart
    // from plain "Arial".
    juce::String pattern = font.getTypefaceName();
    if (font.isBold()) pattern << ":bold";
    if (font.isItalic()) pattern << ":italic";
    const std::lock_guard<std::mutex> guard(lock);
    auto found = standIns.find(pattern);
    // The lock is held during the match, so two threads asking for the same pattern do not both
    // search. A null result is stored too, and a failed match is not tried again.
    if (found == standIns.end()) found = standIns.emplace(pattern, LoadMatchingSystemTypeface(pattern)).first;
    return found->second;
}

bool IsHorizontalStyle(juce::Slider::SliderStyle style) {
    return style == juce::Slider::LinearHorizontal || style == juce::Slider::LinearBar ||
           style == juce::Slider::TwoValueHorizontal || style == juce::Slider::ThreeValueHorizontal;
}

}  // namespace

// The dark flag has to be set before the body runs, since ApplyColourMode reads it to choose the
// colours.
LookAndFeel_NW::LookAndFeel_NW(bool darkMode) : dark(darkMode), interfaceTypeface(SharedInterfaceTypeface()) {
    ApplyColourMode();
}

LookAndFeel_NW::~LookAndFeel_NW() = default;

LookAndFeel_NW::ColourIds LookAndFeel_NW::GetOtherTrackColourId(int trackIndex) {
    static constexpr ColourIds kOtherTrackColours[] = {Red, Magenta, Violet, SkyBlue, Green, Lime};
    constexpr int count = static_cast<int>(std::size(kOtherTrackColours));
    // The remainder of a negative number is negative or zero in C++, so count is added and the
    // remainder taken again. Index 7 gives 7 % 6 = 1, Magenta; index -1 gives -1 + 6 = 5, Lime.
    return kOtherTrackColours[((trackIndex % count) + count) % count];
}

// Overwrites the colour of each id in the table, including one set by hand on this look since the
// last call. It does not repaint anything.
void LookAndFeel_NW::ApplyColourMode() {
    for (const ThemeColour& entry : GetThemeColourTable())
        setColour(entry.colourId, juce::Colour(dark ? entry.dark : entry.light));
    // Changes the one scheme entry in place. Setting a whole scheme would make V4 reset its colour
    // ids and undo the loop above.
    getCurrentColourScheme().setUIColour(ColourScheme::widgetBackground,
                                         juce::Colour(dark ? kWidgetBackgroundDark : kWidgetBackgroundLight));
}

void LookAndFeel_NW::SetColourMode(bool darkMode) {
    // Asking for the current mode again leaves colours that were changed individually as they are.
    if (darkMode == dark) return;
    dark = darkMode;
    ApplyColourMode();
}

// Replaces the interface typeface of this look only; the shared one stays for the others. Data
// that fails the check, or that gives no typeface or a nameless one, leaves the present typeface
// in place.
void LookAndFeel_NW::SetTypeface(const void* data, size_t size) {
    if (!IsReadableFontData(data, size)) return;
    const juce::Typeface::Ptr typeface = juce::Typeface::createSystemTypefaceFor(data, size);
    if (typeface != nullptr && typeface->getName().isNotEmpty()) interfaceTypeface = typeface;
}

juce::Typeface::Ptr LookAndFeel_NW::getTypefaceForFont(const juce::Font& font) {
    // The interface typeface is returned whatever style the font asks for, bold and italic
    // included.
    if (font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName() && interfaceTypeface != nullptr)
        return interfaceTypeface;
    if (font.getTypefaceName().isNotEmpty() && !font.getTypefaceName().startsWithChar('<'))
        if (juce::Typeface::Ptr standIn = StandInForMissingFamily(font)) return standIn;
    return juce::LookAndFeel::getTypefaceForFont(font);
}

void LookAndFeel_NW::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down) {
    if (button.getRadioGroupId() == 0) {
        LookAndFeel_V4::drawToggleButton(g, button, highlighted, down);
        return;
    }
    // The text takes three quarters of the height, up to 15, and the ring is a tenth larger. A
    // button 16 high gets text of 12 and a ring of 13.2, placed 1.4 from the top.
    const float fontSize = juce::jmin(kMaxToggleFontHeight, static_cast<float>(button.getHeight()) * 0.75f);
    const float indicatorSize = fontSize * 1.1f;
    DrawRadioIndicator(g, button, 4.0f, (static_cast<float>(button.getHeight()) - indicatorSize) * 0.5f, indicatorSize,
                       indicatorSize, button.getToggleState());

    g.setColour(button.findColour(juce::ToggleButton::textColourId));
    g.setFont(fontSize);
    // Has to come after setColour, which would otherwise bring back the colour's own alpha.
    if (!button.isEnabled()) g.setOpacity(0.5f);
    // The ring starts at 4, so 10 more than its size leaves about 6 pixels before the text: with a
    // ring of 13.2 the text starts at 23.
    const int textLeft = juce::roundToInt(indicatorSize) + 10;
    g.drawFittedText(button.getButtonText(), button.getLocalBounds().withTrimmedLeft(textLeft).withTrimmedRight(2),
                     juce::Justification::centredLeft, 10);
}

void LookAndFeel_NW::DrawRadioIndicator(juce::Graphics& g, juce::Component& component, float x, float y, float width,
                                        float height, bool on) {
    const juce::Rectangle<float> area(x, y, width, height);
    g.setColour(component.findColour(juce::ToggleButton::tickDisabledColourId));
    g.drawEllipse(area, 1.0f);
    if (on) {
        g.setColour(component.findColour(juce::ToggleButton::tickColourId));
        // A quarter of the width plus one pixel is taken from each side, so the dot is half the
        // width less 2: a ring of 13.2 holds a dot of 4.6. A width of 4 or less leaves no dot.
        const float inset = width * 0.25f + 1.0f;
        g.fillEllipse(area.reduced(inset));
    }
}

void LookAndFeel_NW::drawComboBox(juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                  juce::ComboBox& box) {
    // Inside a property panel's choice row the box is drawn with square corners.
    const float cornerSize = IsInsideChoiceProperty(box) ? 0.0f : kComboCornerSize;
    const juce::Rectangle<int> bounds(0, 0, width, height);
    g.setColour(box.findColour(juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle(bounds.toFloat(), cornerSize);
    g.setColour(box.findColour(juce::ComboBox::outlineColourId));
    // Moving the line in by half its thickness keeps it whole within the component, where the
    // outer half would be clipped at the edge.
    g.drawRoundedRectangle(bounds.toFloat().reduced(0.5f, 0.5f), cornerSize, 1.0f);

    const juce::Rectangle<int> arrowZone(width - kComboArrowZoneFromRight, 0, kComboArrowZoneWidth, height);
    const float centreX = static_cast<float>(arrowZone.getX() + 7);
    const float centreY = static_cast<float>(height / 2);
    juce::Path arrow;
    // In a box of 100 by 24 the arrow runs from (83, 10) down to (87, 15) and up to (92, 10).
    arrow.startNewSubPath(static_cast<float>(arrowZone.getX()) + 3.0f, centreY - 2.0f);
    arrow.lineTo(centreX, centreY + 3.0f);
    arrow.lineTo(static_cast<float>(arrowZone.getRight()) - 3.0f, centreY - 2.0f);
    g.setColour(box.findColour(juce::ComboBox::arrowColourId).withAlpha(box.isEnabled() ? 0.9f : 0.2f));
    g.strokePath(arrow, juce::PathStrokeType(2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void LookAndFeel_NW::positionComboBoxText(juce::ComboBox& box, juce::Label& label) {
    // The label begins one pixel in, so in a box 100 wide it ends at 81, short of the arrow's
    // first point at 83.
    label.setBounds(1, 1, box.getWidth() - kComboArrowZoneFromRight, box.getHeight() - 2);
    label.setFont(getComboBoxFont(box));
}

void LookAndFeel_NW::drawMenuBarBackground(juce::Graphics& g, int width, int height, bool, juce::MenuBarComponent&) {
    g.setColour(findColour(FrameBackground));
    g.fillRect(0, 0, width, height);
}

void LookAndFeel_NW::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float position,
                                      float minPosition, float maxPosition, juce::Slider::SliderStyle style,
                                      juce::Slider& slider) {
    // The minimum and maximum positions matter only to these styles. Everything below draws a
    // single thumb from the one position.
    if (slider.isBar() || slider.isTwoValue() || slider.isThreeValue()) {
        LookAndFeel_V4::drawLinearSlider(g, x, y, width, height, position, minPosition, maxPosition, style, slider);
        return;
    }
    const bool horizontal = IsHorizontalStyle(slider.getSliderStyle());
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    const float fw = static_cast<float>(width), fh = static_cast<float>(height);
    // A quarter of the room across the track, at most 6: a slider 20 high gets a track of 5, and
    // from 24 up it stays at 6.
    const float trackWidth = juce::jmin(6.0f, (horizontal ? fh : fw) * 0.25f);

    // The track starts at the low end of the range, which is the left of a horizontal slider but
    // the bottom of a vertical one, so the filled part grows upwards there.
    const juce::Point<float> start =
        horizontal ? juce::Point<float>(fx, fy + fh * 0.5f) : juce::Point<float>(fx + fw * 0.5f, fy + fh);
    const juce::Point<float> end = horizontal ? juce::Point<float>(fx + fw, start.y) : juce::Point<float>(start.x, fy);
    // The position is already a pixel coordinate along the slider's axis, so it is used without
    // scaling.
    const juce::Point<float> thumb =
        horizontal ? juce::Point<float>(position, fy + fh * 0.5f) : juce::Point<float>(fx + fw * 0.5f, position);
    const juce::PathStrokeType stroke(trackWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    juce::Path background;
    background.startNewSubPath(start);
    background.lineTo(end);
    g.setColour(slider.findColour(juce::Slider::backgroundColourId));
    g.strokePath(background, stroke);

    juce::Path value;
    value.startNewSubPath(start);
    value.lineTo(thumb);
    g.setColour(slider.findColour(juce::Slider::trackColourId));
    g.strokePath(value, stroke);

    const float radius = static_cast<float>(getSliderThumbRadius(slider));
    // The thumb is a bar standing across the track: a radius of 10 gives 5 along it and 13 across.
    // The two sizes swap places for a vertical slider.
    const float along = 0.5f * radius, across = 1.3f * radius;
    g.setColour(slider.findColour(juce::Slider::thumbColourId));
    g.fillRect(horizontal ? juce::Rectangle<float>(along, across).withCentre(thumb)
                          : juce::Rectangle<float>(across, along).withCentre(thumb));
}

void LookAndFeel_NW::drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height) {
    const juce::Rectangle<float> bounds(static_cast<float>(width), static_cast<float>(height));
    const juce::Colour background = findColour(juce::TooltipWindow::backgroundColourId);
    // Filled square first so that no transparent corners show around the rounded shape.
    g.setColour(background);
    g.fillRect(bounds);
    g.fillRoundedRectangle(bounds, kTooltipCornerSize);
    g.setColour(findColour(juce::TooltipWindow::outlineColourId));
    // Inset by half a pixel on each side for the one-pixel line; jmax keeps the size from going
    // negative when the window is less than a pixel wide or high.
    g.drawRoundedRectangle(juce::Rectangle<float>(0.5f, 0.5f, juce::jmax(0.0f, bounds.getWidth() - 1.0f),
                                                  juce::jmax(0.0f, bounds.getHeight() - 1.0f)),
                           kTooltipCornerSize, 1.0f);

    // Laid out as JUCE lays out tooltip text, so the window's size fits it.
    constexpr float kTooltipFontSize = 13.0f;
    // The wrapping width, like the font's size and weight, decides where lines break, so changing
    // one here alone would make the text disagree with the window's size.
    constexpr float kMaxTooltipWidth = 400.0f;
    juce::AttributedString attributed;
    attributed.setJustification(juce::Justification::centred);
    attributed.append(text, juce::Font(kTooltipFontSize, juce::Font::bold),
                      findColour(juce::TooltipWindow::textColourId));
    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths(attributed, kMaxTooltipWidth);
    layout.draw(g, bounds);
}

void LookAndFeel_NW::drawStretchableLayoutResizerBar(juce::Graphics& g, int width, int height, bool, bool mouseOver,
                                                     bool dragging) {
    // An idle bar draws nothing and shows what lies beneath it.
    if (!mouseOver && !dragging) return;
    // The cast selects the overload taking alpha from 0 to 255, here about half, rather than the
    // one taking a fraction from 0 to 1.
    g.setColour(findColour(Accent).withAlpha(static_cast<juce::uint8>(0x80)));
    g.fillRect(0, 0, width, height);
}

// The framework's own box lets a large icon run past its top-left corner and over the
// border; here the icon stays in the column the text leaves for it, a margin inside.
void LookAndFeel_NW::drawAlertBox(juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                                  juce::TextLayout& textLayout) {
    constexpr float kCornerSize = 4.0f;
    constexpr float kOutlineThickness = 2.0f;
    constexpr int kIconColumn = 80;  // the room the box leaves left of its text for an icon
    constexpr int kIconMargin = 10;
    constexpr juce::uint32 kWarningColour = 0x66ff2a00, kNoticeColour = 0x6600b0b9;
    const juce::Rectangle<float> bounds = alert.getLocalBounds().toFloat();
    g.setColour(alert.findColour(juce::AlertWindow::backgroundColourId));
    g.fillRoundedRectangle(bounds, kCornerSize);

    int iconSpace = 0;
    if (alert.getAlertType() != juce::MessageBoxIconType::NoIcon) {
        // Normally 80 - 2 * 10 = 60, but a low box shrinks the icon to keep both margins: a height
        // of 50 gives 30.
        const int side = juce::jmin(kIconColumn - 2 * kIconMargin, alert.getHeight() - 2 * kIconMargin);
        const juce::Rectangle<float> icon(static_cast<float>(textArea.getX()), static_cast<float>(kIconMargin),
                                          static_cast<float>(side), static_cast<float>(side));
        juce::Path shape;
        const bool warning = alert.getAlertType() == juce::MessageBoxIconType::WarningIcon;
        if (warning) {
            shape.addTriangle(icon.getCentreX(), icon.getY(), icon.getRight(), icon.getBottom(), icon.getX(), icon.getBottom());
            // Rounded before the mark is added, or the corners of the exclamation mark would be
            // rounded as well.
            shape = shape.createPathWithRoundedCorners(kCornerSize);
        } else {
            shape.addEllipse(icon);
        }
        const juce::juce_wchar mark = warning ? '!' : alert.getAlertType() == juce::MessageBoxIconType::InfoIcon ? 'i' : '?';
        juce::GlyphArrangement glyphs;
        glyphs.addFittedText(juce::Font(icon.getHeight() * 0.9f, juce::Font::bold), juce::String::charToString(mark),
                             icon.getX(), icon.getY(), icon.getWidth(), icon.getHeight(), juce::Justification::centred,
                             false);
        glyphs.createPath(shape);
        // With the even-odd rule the mark, lying inside the shape in the same path, becomes a hole
        // through which the box's background shows.
        shape.setUsingNonZeroWinding(false);
        g.setColour(juce::Colour(warning ? kWarningColour : kNoticeColour));
        g.fillPath(shape);
        // Stays 0 without an icon, so the text then starts at the left of the box.
        iconSpace = kIconColumn;
    }

    g.setColour(alert.findColour(juce::AlertWindow::textColourId));
    // The text where the framework's box puts it: below the title line, above the buttons.
    constexpr int kTextTop = 30, kTextBottomGap = 20;
    const juce::Rectangle<int> inside = alert.getLocalBounds().reduced(1);
    // The layout arrives already broken into lines; this only places it, moved right by the icon
    // column.
    textLayout.draw(g, juce::Rectangle<int>(inside.getX() + iconSpace, kTextTop, inside.getWidth(),
                                            inside.getHeight() - getAlertWindowButtonHeight() - kTextBottomGap)
                           .toFloat());
    g.setColour(alert.findColour(juce::AlertWindow::outlineColourId));
    // Drawn last, over the fill's edge, and moved in by half its thickness so that the two-pixel
    // line lies wholly inside the window.
    g.drawRoundedRectangle(bounds.reduced(kOutlineThickness / 2.0f), kCornerSize, kOutlineThickness);
}

}  // namespace cantelo
