/*
 * Builds the news panel: a header painted by the panel itself and, below it, a viewport that
 * scrolls the list of items. The constructor creates and sizes the list and gives it to the
 * viewport, and the destructor reads the ids of the read items back from it.
 */
#include "app/news/NewsComponent.h"

#include "app/look/LookAndFeel_NW.h"
#include "app/news/NewsContent.h"

namespace cantelo {

namespace {

constexpr int kHeaderInset = 10;

}  // namespace

NewsComponent::NewsComponent(const NewsList& news, const juce::Array<int>& alreadyRead, int contentWidth,
                             int panelHeight, int header, const juce::Font& itemFont, const juce::String& language)
    : headerHeight(header), font(itemFont) {
    setName("NewsComponent");
    addAndMakeVisible(viewport);
    const int room = panelHeight - headerHeight;
    auto owned = std::make_unique<NewsContent>(news, alreadyRead, room, font, language);
    owned->setSize(contentWidth, room);
    // A content taller than the room scrolls vertically only: it gives up the scroll bar's width.
    if (owned->getHeight() > room) owned->setSize(contentWidth - viewport.getScrollBarThickness(), room);
    // The viewport deletes the content from here on; the plain pointer kept is valid as long as
    // the viewport member.
    content = owned.release();
    viewport.setViewedComponent(content, true);
}

NewsComponent::~NewsComponent() {
    // Members are destroyed after this body, so the content can still be asked here.
    if (onClosed) onClosed(content->GetReadIds());
}

void NewsComponent::SetLinkOpener(const std::function<void(const juce::URL&)>& opener) {
    // The items are all made in the constructor, so one call reaches every one. An empty opener
    // stops links from opening, yet a click still marks the item read.
    for (const auto& item : content->GetItems()) item->onOpenLink = opener;
}

void NewsComponent::paint(juce::Graphics& g) {
    g.fillAll(findColour(LookAndFeel_NW::Background));
    g.setColour(findColour(LookAndFeel_NW::Outline));
    g.fillRect(juce::Rectangle<float>(static_cast<float>(kHeaderInset), static_cast<float>(headerHeight) - 0.5f,
                                      static_cast<float>(getWidth() - 2 * kHeaderInset), 1.0f));
    g.setColour(findColour(juce::Label::textColourId));
    g.setFont(font.isBold() ? font : font.withTypefaceStyle("Bold"));
    g.drawText(TRANS("New Arrivals"),
               juce::Rectangle<int>(kHeaderInset, kHeaderInset, juce::jmax(0, getWidth() - 2 * kHeaderInset),
                                    juce::jmax(0, juce::jmin(getHeight(), headerHeight) - 2 * kHeaderInset)),
               juce::Justification::centredLeft, true);
}

void NewsComponent::resized() {
    // Starts exactly at the header's lower edge; a panel lower than its header leaves the viewport
    // no height.
    viewport.setBounds(0, headerHeight, getWidth(), juce::jmax(0, getHeight() - headerHeight));
}

}  // namespace cantelo
