#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include <memory>
#include <optional>
#include <vector>

#include "app/document/VoiceCatalogueRecords.h"
#include "app/voiceviews/VoiceLoadHint.h"
#include "app/voiceviews/VoiceViewIcons.h"

namespace cantelo {

class ISpeakerControl;

// A song track's voice box: looks like a drop-down box showing the speaker's picture and
// name, or "Select Voice", and opens the voice list in a call-out box. It never calls its
// owner itself: it hands the owner's ISpeakerControl on to the list.
class SpeakerSelectionBox : public juce::Component, public juce::SettableTooltipClient, private juce::Timer {
public:
    static constexpr int kPictureWidth = 100;
    static constexpr int kItemHeight = 58;
    static constexpr int kSpeakerKind = 1;

    // Where the box paints for a size: a speaker's picture, name and chevron go in the
    // inner area; the picture only when the box is high enough.
    struct Layout {
        int margin = 0;
        juce::Rectangle<int> inner;
        int nameInset = 0;
        juce::Rectangle<int> nameArea;
        bool showsPicture = false;
    };
    static Layout ComputeLayout(int width, int height);

    SpeakerSelectionBox(ISpeakerControl& control, const std::vector<SpeakerInformation_V2>& speakers,
                        std::optional<VoiceInformation_V2> voice, juce::Font font);
    ~SpeakerSelectionBox() override;

    // Closes the list; true whenever a voice is given.
    bool SetSelectedVoice(std::optional<VoiceInformation_V2> voice);
    void SetSpeakers(const std::vector<SpeakerInformation_V2>& speakers);
    void ShowVoiceList();
    void CloseVoiceList();
    // Rebuilds an open list from the disk and the owner's download states.
    void RefreshVoiceList();
    // "<speaker name> <version>" of the shown voice; empty when no speaker holds it.
    juce::String GetSelectedVoiceText() const;
    void ShowLoadHint();

    bool IsVoiceListOpen() const { return callout != nullptr; }
    juce::CallOutBox* GetCallOutBox() const { return callout.getComponent(); }
    juce::BubbleMessageComponent* GetHint() const { return hint.get(); }

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void lookAndFeelChanged() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    class AccessibilityHandlerImpl : public juce::AccessibilityHandler {
    public:
        explicit AccessibilityHandlerImpl(SpeakerSelectionBox& box);
        static juce::AccessibilityActions MakeActions(SpeakerSelectionBox& box);

        class ValueInterface : public juce::AccessibilityTextValueInterface {
        public:
            explicit ValueInterface(SpeakerSelectionBox* box) : box(box) {}
            bool isReadOnly() const override { return true; }
            juce::String getCurrentValueAsString() const override { return box->GetSelectedVoiceText(); }
            void setValueAsString(const juce::String&) override {}

        private:
            SpeakerSelectionBox* box;
        };
    };

private:
    void timerCallback() override;
    const SpeakerInformation_V2* FindShownSpeaker() const;
    bool IsUsable() const;
    juce::Component& ListWindow();
    void DrawChevron(juce::Graphics& g, juce::Rectangle<int> area, juce::Colour fill, juce::Colour outline) const;

    ISpeakerControl& control;
    std::vector<SpeakerInformation_V2> speakers;
    std::optional<VoiceInformation_V2> voice;
    const juce::File voicesFolder;
    const juce::Font font;
    std::unique_ptr<juce::Drawable> picture;
    juce::SharedResourcePointer<VoiceViewIcons::PlaceholderPicture> placeholder;
    std::unique_ptr<VoiceLoadHint> hint;
    juce::Component::SafePointer<juce::CallOutBox> callout;
};

}  // namespace cantelo
