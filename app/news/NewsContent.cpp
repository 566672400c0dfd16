/*
 * Stacks one component per news item and sets its own height from theirs, so whoever sizes it
 * really chooses only the width. The read state lives in the items and is gathered on request.
 */
#include "app/news/NewsContent.h"

#include "app/look/LookAndFeel_NW.h"
#include "app/webservice/NewsList.h"

namespace cantelo {

NewsContent::NewsContent(const NewsList& news, const juce::Array<int>& alreadyRead, int minimum,
                         const juce::Font& font, const juce::String& language)
    : minimumHeight(minimum) {
    for (const auto& item : news.GetItems()) {
        items.push_back(std::make_unique<NewsItemComponent>(item, alreadyRead.contains(item.id), font, language));
        addAndMakeVisible(*items.back());
    }
}

NewsContent::~NewsContent() = default;

juce::Array<int> NewsContent::GetReadIds() const {
    juce::Array<int> ids;
    for (const auto& item : items)
        if (item->IsRead()) ids.add(item->GetNewsId());
    return ids;
}

void NewsContent::paint(juce::Graphics& g) {
    g.fillAll(findColour(LookAndFeel_NW::Background));
    if (!items.empty()) return;
    g.setColour(findColour(juce::Label::textColourId));
    g.drawFittedText(TRANS("No new arrivals."), getLocalBounds(), juce::Justification::centred, 1);
}

void NewsContent::resized() {
    int y = 0;
    for (const auto& item : items) {
        const int height = item->GetHeightForWidth(getWidth());
        item->setBounds(0, y, getWidth(), height);
        y += height;
    }
    const int wanted = juce::jmax(y, minimumHeight);
    // setSize calls resized again. That ends after one more pass, because the item heights depend
    // on the width alone and the same height comes out. Items totalling 260 in a room of 300 give
    // 300.
    if (getHeight() != wanted) setSize(getWidth(), wanted);
}

}  // namespace cantelo
