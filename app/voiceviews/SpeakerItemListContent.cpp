/*
 * Lays out a header with the sort settings above a three-column grid of speaker rows. The
 * constructor fills the sort controls from Config before the first build, because RebuildList
 * takes the order from the combo box and the direction from ascending. Changing either control
 * stores the setting and then rebuilds. A rebuild makes new rows, measures them, sizes the
 * component to fit and calls onRebuilt last.
 */
#include "app/voiceviews/SpeakerItemListContent.h"

#include "app/common/Config.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/voiceviews/SpeakerPicture.h"
#include "app/voiceviews/VoiceListOrder.h"
#include "app/voiceviews/VoiceViewIcons.h"

namespace cantelo {

namespace {

constexpr float kHeaderFontHeight = 17.0f;
constexpr int kColumns = 3;

}  // namespace

SpeakerItemListContent::SpeakerItemListContent(ISpeakerControl& speakerControl,
                                               const std::vector<SpeakerInformation_V2>& catalogue,
                                               const std::optional<VoiceInformation_V2>& trackVoice,
                                               int pictureCellWidth, int rowHeight, int kind)
    : control(speakerControl),
      speakers(catalogue),
      voice(trackVoice),
      pictureWidth(pictureCellWidth),
      itemHeight(rowHeight),
      speakerKind(kind),
      voicesFolder(Config::GetInstance().GetVoicesDirectory()) {
    headerLabel.setText(TRANS("Available"), juce::dontSendNotification);
    headerLabel.setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    headerLabel.setBorderSize({});
    headerLabel.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(headerLabel);

    sortOrderBox.addItem(TRANS("Default"), kSortDefault);
    sortOrderBox.addItem(TRANS("Release Date"), kSortReleaseDate);
    sortOrderBox.addItem(TRANS("Name"), kSortName);
    sortOrderBox.setTooltip(TRANS("Sort Order"));
    sortOrderBox.setTitle(TRANS("Sort Order"));
    sortOrderBox.setSelectedId(Config::GetInstance().GetVoiceListSortOrder(), juce::dontSendNotification);
    addAndMakeVisible(sortOrderBox);

    sortDirectionButton.setTooltip(TRANS("Toggle Sort Direction"));
    sortDirectionButton.setTitle(TRANS("Toggle Sort Direction"));
    ascending = Config::GetInstance().GetVoiceListSortAscending();
    UpdateSortDirectionIcon();
    addAndMakeVisible(sortDirectionButton);

    sortOrderBox.onChange = [this] { SortOrderChanged(); };
    sortDirectionButton.onClick = [this] { SortDirectionClicked(); };
    // Called by hand so that the header label has its font from the start instead of waiting for a
    // look and feel change.
    lookAndFeelChanged();
    RebuildList();
}

SpeakerItemListContent::~SpeakerItemListContent() = default;

void SpeakerItemListContent::UpdateSortDirectionIcon() {
    // The button keeps its own copy of the drawable, so the icon may go at the end of this method.
    const auto icon = VoiceViewIcons::CreateSortIcon(ascending, findColour(LookAndFeel_NW::Text));
    sortDirectionButton.setImages(icon.get());
}

void SpeakerItemListContent::SortOrderChanged() {
    Config::GetInstance().SetVoiceListSortOrder(sortOrderBox.getSelectedId());
    RebuildList();
}

void SpeakerItemListContent::SortDirectionClicked() {
    ascending = !ascending;
    Config::GetInstance().SetVoiceListSortAscending(ascending);
    UpdateSortDirectionIcon();
    RebuildList();
}

void SpeakerItemListContent::RebuildList() {
    // Rows are made anew on each rebuild, so pointers taken from GetItems do not outlast this
    // call.
    for (auto& item : items) removeChildComponent(item.get());
    items.clear();
    const juce::String displayLanguage = Config::GetInstance().GetDisplayLanguage();
    // The order arrives as indices into speakers; the catalogue copy itself is never rearranged.
    for (const size_t index : OrderVoiceListSpeakers(speakers, sortOrderBox.getSelectedId(), ascending, speakerKind)) {
        const SpeakerInformation_V2& speaker = speakers[index];
        // The picture loader captures the speaker and the folder by value, so it holds no
        // reference to this component.
        items.push_back(std::make_unique<SpeakerItemComponent>(control, speaker, pictureWidth, itemHeight, voice,
                                                               speakerKind, [speaker, folder = voicesFolder] {
                                                                   return LoadSpeakerPicture(speaker, folder);
                                                               },
                                                               displayLanguage));
    }
    // Starting from zero lets the cells shrink again; every cell then gets the largest ideal width
    // and height found among the rows.
    maxW = 0;
    maxH = 0;
    for (auto& item : items) {
        addAndMakeVisible(*item);
        int w = 0, h = 0;
        item->GetIdealSize(w, h);
        maxW = juce::jmax(maxW, w);
        maxH = juce::jmax(maxH, h);
    }
    // Rounds up to whole lines: 7 rows give (7 + 2) / 3 = 3 lines, and no rows give 0.
    const int lines = (static_cast<int>(items.size()) + kColumns - 1) / kColumns;
    // One header height lies above the rows and another stays empty below them. With a header of
    // 40, 3 lines and maxH 60, the height is 80 + 180 = 260.
    setSize(kColumns * maxW, 2 * GetHeaderHeight() + lines * maxH);
    // setSize calls resized only when the size changes. After a mere change of order it does not,
    // and the new rows would be left without bounds.
    resized();
    if (onRebuilt) onRebuilt();
}

void SpeakerItemListContent::resized() {
    const int w = getWidth(), h = getHeight(), hdr = GetHeaderHeight();
    // Both controls are placed from the right edge: the button ends 2 pixels before it, and the
    // box ends 4 pixels before the button.
    sortDirectionButton.setBounds(w - 42, 4, 40, hdr - 8);
    sortOrderBox.setBounds(w - 176, 4, 130, hdr - 8);
    const int boxX = sortOrderBox.getX();
    // At width 600 the box starts at 424, so the label runs from 10 to 414. With no rows the width
    // is 0 and boxX is -176; the clamps then give the label no width.
    headerLabel.setBounds(10 + juce::jmin(boxX, 0), 0, juce::jmax(0, boxX - 20), juce::jmax(0, juce::jmin(h, hdr)));
    for (size_t i = 0; i < items.size(); ++i) {
        const int index = static_cast<int>(i);
        items[i]->setBounds(maxW * (index % kColumns), hdr + maxH * (index / kColumns), maxW, maxH);
    }
}

void SpeakerItemListContent::paint(juce::Graphics& g) {
    g.fillAll(findColour(LookAndFeel_NW::Background));
    g.setColour(findColour(LookAndFeel_NW::ContentBackground));
    g.fillRect(0, 0, getWidth(), juce::jmin(getHeight(), GetHeaderHeight()));
}

void SpeakerItemListContent::lookAndFeelChanged() {
    headerLabel.setFont(getLookAndFeel().getPopupMenuFont().withHeight(kHeaderFontHeight));
    UpdateSortDirectionIcon();
}

}  // namespace cantelo
