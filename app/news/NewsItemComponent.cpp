/*
 * Shows one news item: a round button for its unread state, a frame with title, date and summary,
 * and a link at the foot. GetHeightForWidth measures the same texts that paint draws, so the two
 * must agree on widths and insets. The read flag is changed by the round button or by following
 * the link, and the button's toggle state is kept as its opposite. The parent asks for the height
 * first and then sets the bounds.
 */
#include "app/news/NewsItemComponent.h"

#include "app/look/LookAndFeel_NW.h"
#include "app/webservice/NewsReader.h"
#include "app/webservice/ServiceAnswers.h"

namespace cantelo {

namespace {

constexpr int kMargin = 10;
constexpr int kFrameLeft = 35;
constexpr int kTextLeft = 45;
constexpr int kTextInset = 20;
constexpr int kGapBeforeSummary = 10;
// With a font 14 high the link row is 14 * 1.4285715 = 20 pixels high.
constexpr float kLinkRowFactor = 1.4285715f;
// The alphas count to 255: 76 is about 30 percent, 153 is 60, 51 is 20 and 204 is 80.
constexpr juce::uint8 kHoverAlpha = 76;
constexpr juce::uint8 kPressedAlpha = 153;
constexpr juce::uint8 kUnreadTintAlpha = 51;
constexpr juce::uint8 kDateAlpha = 204;
constexpr float kDateFontShrink = 2.0f;

juce::Font BoldOf(const juce::Font& font) {
    return font.isBold() ? font : font.withTypefaceStyle("Bold");
}

float LayoutHeight(const juce::AttributedString& text, float width) {
    juce::TextLayout layout;
    layout.createLayout(text, juce::jmax(0.0f, width));
    return layout.getHeight();
}

// Draws one text and moves on: y and room are references, so the next text starts below this one
// with what is left. With a room of 30, a text 18 high leaves 12, and a taller one after it gets
// an area only 12 high.
void DrawLaidOut(juce::Graphics& g, const juce::AttributedString& text, float x, float& y, float width, float& room) {
    juce::TextLayout layout;
    layout.createLayout(text, juce::jmax(0.0f, width));
    const float height = juce::jmin(room, layout.getHeight());
    layout.draw(g, {x, y, width, height});
    room -= height;
    y += height;
}

}  // namespace

NewsItemComponent::NewsItemComponent(const NewsInformation& item, bool isRead, const juce::Font& itemFont,
                                     const juce::String& displayLanguage)
    : onOpenLink([](const juce::URL& url) { url.launchInDefaultBrowser(); }),
      news(item),
      read(isRead),
      unreadButton("UnreadButton", juce::Colours::transparentBlack, juce::Colours::transparentBlack,
                   juce::Colours::transparentBlack),
      font(itemFont),
      language(displayLanguage) {
    const juce::Colour accent = findColour(LookAndFeel_NW::Accent);
    juce::Path circle;
    circle.addEllipse(2.0f, 2.0f, 11.0f, 11.0f);
    unreadButton.setShape(circle, true, false, false);
    unreadButton.setColours(juce::Colours::transparentBlack, accent.withAlpha(kHoverAlpha),
                            accent.withAlpha(kPressedAlpha));
    // The button flips its own toggle state on a click, before onClick runs. On means unread and
    // is filled with the accent colour; off is clear inside the outline.
    unreadButton.setClickingTogglesState(true);
    unreadButton.shouldUseOnColours(true);
    unreadButton.setOnColours(accent, accent.darker(0.3f), accent.darker(0.6f));
    unreadButton.setOutline(findColour(LookAndFeel_NW::Outline), 1.5f);
    unreadButton.setToggleState(!read, juce::dontSendNotification);
    unreadButton.setTooltip(read ? TRANS("Mark as unread") : TRANS("Mark as read"));
    unreadButton.onClick = [this] { ToggleRead(); };
    addAndMakeVisible(unreadButton);

    // The address is only shown here; following it is OpenLink's decision.
    linkButton.setButtonText(news.url);
    // With false the font keeps its size instead of being scaled to the button's height.
    linkButton.setFont(font, false, juce::Justification::centredLeft);
    linkButton.onClick = [this] { OpenLink(); };
    addAndMakeVisible(linkButton);
}

NewsItemComponent::~NewsItemComponent() = default;

// Runs from the round button's click, when its toggle state has already changed, so only the flag
// and the tooltip have to follow.
void NewsItemComponent::ToggleRead() {
    read = !read;
    unreadButton.setTooltip(read ? TRANS("Mark as unread") : TRANS("Mark as read"));
    repaint();
}

void NewsItemComponent::OpenLink() {
    // The feed is not signed: only web addresses are handed to the browser.
    const juce::URL address = ReadAnswerAddress(news.url);
    // The item is still used after this call, so an opener must not delete it. An address that
    // comes back empty isn't opened, but the item is marked read all the same.
    if (!address.isEmpty() && onOpenLink) onOpenLink(address);
    if (read) return;
    read = true;
    ShowReadState();
}

void NewsItemComponent::ShowReadState() {
    // Here the flag changed first and the button follows. With a notification the button would
    // call onClick, and ToggleRead would turn the flag back.
    unreadButton.setToggleState(!read, juce::dontSendNotification);
    unreadButton.setTooltip(read ? TRANS("Mark as unread") : TRANS("Mark as read"));
    repaint();
}

float NewsItemComponent::LinkRowHeight() const {
    return font.getHeight() * kLinkRowFactor;
}

juce::AttributedString NewsItemComponent::MakeTitleText() const {
    juce::AttributedString text;
    text.append(GetNewsTitle(news, language), BoldOf(font), findColour(juce::Label::textColourId));
    return text;
}

juce::AttributedString NewsItemComponent::MakeDateText() const {
    const juce::Time date = news.releasedAt;
    // Day, month and year are in local time. Months count from 0 in both calls, so 2 gives "Mar",
    // the short name, which is then translated.
    const juce::String shown = juce::String(date.getDayOfMonth()) + " " +
                               TRANS(juce::Time::getMonthName(date.getMonth(), true)) + " " +
                               juce::String(date.getYear());
    juce::AttributedString text;
    text.append(shown,
                font.withTypefaceStyle("Regular").withHeight(juce::jmax(0.1f, font.getHeight() - kDateFontShrink)),
                findColour(juce::Label::textColourId).withAlpha(kDateAlpha));
    text.setJustification(juce::Justification::centredRight);
    return text;
}

juce::AttributedString NewsItemComponent::MakeSummaryText() const {
    juce::AttributedString text;
    text.append(GetNewsSummary(news, language), font.withTypefaceStyle("Regular"),
                findColour(juce::Label::textColourId));
    return text;
}

int NewsItemComponent::GetHeightForWidth(int width) const {
    // Must equal the text width in paint, or lines would wrap differently there than measured. For
    // a width of 300 this is 300 - 45 - 20 = 235; paint gets 300 - 20 - 25 = 255 for the frame and
    // 255 - 20 = 235 for the text.
    const float textWidth = static_cast<float>(width - kTextLeft - kTextInset);
    // Adds up the column from top to bottom: an inset of 20 above and below, the three texts, the
    // gap of 10 before the summary and the link row.
    const float height = LinkRowHeight() + 2 * kTextInset + LayoutHeight(MakeTitleText(), textWidth) +
                         LayoutHeight(MakeDateText(), textWidth) + kGapBeforeSummary +
                         LayoutHeight(MakeSummaryText(), textWidth);
    return juce::jmax(kMinimumHeight, static_cast<int>(height));
}

void NewsItemComponent::paint(juce::Graphics& g) {
    g.fillAll(findColour(LookAndFeel_NW::Background));
    // The tint is translucent and needs the background filled beneath it first.
    if (!read) g.fillAll(findColour(LookAndFeel_NW::Accent).withAlpha(kUnreadTintAlpha));
    // The 25 is the frame's extra left offset, 35 against the margin of 10, so at a width of 300
    // the frame runs from 35 to 290.
    const float frameWidth = static_cast<float>(juce::jmax(0, juce::jmax(0, getWidth() - 2 * kMargin) - 25));
    const float frameHeight = static_cast<float>(juce::jmax(0, getHeight() - 2 * kMargin));
    g.setColour(findColour(LookAndFeel_NW::Outline));
    g.drawRoundedRectangle(static_cast<float>(kFrameLeft), static_cast<float>(kMargin), frameWidth, frameHeight, 5.0f,
                           1.0f);
    const float textWidth = juce::jmax(0.0f, frameWidth - 2 * kMargin);
    float room = juce::jmax(0.0f, frameHeight - 2 * kMargin);
    float y = static_cast<float>(kTextInset);
    const float x = static_cast<float>(kTextLeft);
    DrawLaidOut(g, MakeTitleText(), x, y, textWidth, room);
    DrawLaidOut(g, MakeDateText(), x, y, textWidth, room);
    // The gap is taken from the room as well, and shrinks with it when the item is too low.
    const float gap = juce::jmin(room, static_cast<float>(kGapBeforeSummary));
    y += gap;
    room -= gap;
    DrawLaidOut(g, MakeSummaryText(), x, y, textWidth, room);
}

void NewsItemComponent::resized() {
    unreadButton.setBounds(kMargin, kMargin, 15, 15);
    const float free = static_cast<float>(juce::jmax(0, getHeight() - 2 * kTextInset));
    const float height = juce::jmin(free, LinkRowHeight());
    // The link sits at the foot, inside the lower inset: at a height of 120 and a row of 20 it
    // starts at 20 + 80 - 20 = 80 and ends at 100. An item too low for a full row gets a shorter
    // one.
    linkButton.setBounds(kTextLeft, juce::roundToInt(kTextInset + free - height),
                         juce::jmax(0, getWidth() - kTextLeft - kTextInset), juce::roundToInt(height));
}

}  // namespace cantelo
