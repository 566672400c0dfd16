#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>
#include <vector>

#include "app/document/VoiceCatalogueRecords.h"
#include "app/voiceviews/SpeakerItemComponent.h"

namespace cantelo {

class ISpeakerControl;

// The voice list's grid: a header with "Available" and the sort settings over the
// speaker rows, three to a line. Sizes itself to its rows.
class SpeakerItemListContent : public juce::Component {
public:
    SpeakerItemListContent(ISpeakerControl& control, const std::vector<SpeakerInformation_V2>& speakers,
                           const std::optional<VoiceInformation_V2>& voice, int pictureWidth, int itemHeight,
                           int speakerKind);
    ~SpeakerItemListContent() override;

    // Builds every row again from the speakers, the sort settings and the disk.
    void RebuildList();
    void UpdateSortDirectionIcon();

    const std::vector<std::unique_ptr<SpeakerItemComponent>>& GetItems() const { return items; }
    juce::ComboBox& GetSortOrderBox() { return sortOrderBox; }
    juce::DrawableButton& GetSortDirectionButton() { return sortDirectionButton; }
    bool IsAscending() const { return ascending; }
    int GetHeaderHeight() const { return (2 * itemHeight) / 3; }

    // Tells the enclosing list that the content's size changed.
    std::function<void()> onRebuilt;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void lookAndFeelChanged() override;

private:
    void SortOrderChanged();
    void SortDirectionClicked();

    ISpeakerControl& control;
    const std::vector<SpeakerInformation_V2> speakers;
    const std::optional<VoiceInformation_V2> voice;
    const int pictureWidth;
    const int itemHeight;
    const int speakerKind;
    const juce::File voicesFolder;
    const juce::SharedResourcePointer<VoiceViewIcons::IconCache> icons;
    std::vector<std::unique_ptr<SpeakerItemComponent>> items;
    juce::Label headerLabel;
    juce::ComboBox sortOrderBox;
    juce::DrawableButton sortDirectionButton{"SortDirection", juce::DrawableButton::ImageFitted};
    bool ascending = true;
    int maxW = 0;
    int maxH = 0;
};

}  // namespace cantelo
