#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/songtrack/NWSingerWrapper.h"

namespace cantelo {

// A small panel that shows and sets the song track's default note language, the
// language given to notes that have none, from the languages of the track's voice.
// It follows voice changes and changes of the default made elsewhere.
class InitialLanguageSelector : public juce::Component,
                                public NWSingerWrapper::VoiceListener,
                                public NWSingerWrapper::DefaultNoteLanguageListener {
public:
    // The track must outlive the panel.
    explicit InitialLanguageSelector(NWSingerWrapper& track);
    ~InitialLanguageSelector() override;

    void UpdateLanguageList();
    void UpdateTitle();

    juce::ComboBox& GetComboBox() { return comboBox; }
    juce::Label& GetCaption() { return caption; }

    void VoiceChanged(juce::ValueTree voiceInformation, juce::ValueTree emotionList) override;
    void DefaultNoteLanguageChanged() override;
    void lookAndFeelChanged() override;
    void paint(juce::Graphics&) override;
    void resized() override;

private:
    void LanguageChosen();

    NWSingerWrapper& track;
    juce::Label caption;
    juce::ComboBox comboBox;

    JUCE_DECLARE_NON_COPYABLE(InitialLanguageSelector)
};

}  // namespace cantelo
