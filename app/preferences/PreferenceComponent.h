#pragma once

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include "app/preferences/DefaultSettingsPanel.h"
#include "app/preferences/EditorViewedContent.h"
#include "app/preferences/GeneralContent.h"

namespace cantelo {

// The content of the preferences dialog: its pages in tabs down the left side. A change
// of language or colours arrives as a look-and-feel change, which re-titles the dialog
// and rebuilds the audio page so that its texts follow. The plug-ins show it without
// the audio page (they have no device of their own) inside their editors.
class PreferenceComponent : public juce::TabbedComponent {
public:
    // Without the audio page the later pages move up one.
    enum TabIndex { General = 0, Editor = 1, Audio = 2, Shortcuts = 3, Default = 4 };
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;
    static constexpr int kTabBarDepth = 100;
    static constexpr int kPluginHeight = 430;

    // mainWindowContent: a component of the main window, refreshed after general
    // changes; the key mappings are those of the program's command manager.
    PreferenceComponent(juce::Component& mainWindowContent, juce::AudioDeviceManager& deviceManager,
                        juce::KeyPressMappingSet& keyMappings);
    // The plug-ins' pages: General (refreshing every window after a change), Editor,
    // Shortcuts and Default without its audio section.
    explicit PreferenceComponent(juce::KeyPressMappingSet& keyMappings);

    GeneralContent& GetGeneralContent() { return *general; }
    EditorViewedContent& GetEditorContent() { return *editor; }
    DefaultSettingsPanel& GetDefaultSettingsPanel() { return *defaults; }

    void lookAndFeelChanged() override;
    juce::TabBarButton* createTabButton(const juce::String& tabName, int tabIndex) override;

private:
    // The "General" page's viewport: only a vertical scroll bar, the page as wide
    // as the view.
    class GeneralContentViewport : public juce::Viewport {
    public:
        void resized() override;
    };

    void AddPages(GeneralContent* generalPage, juce::KeyPressMappingSet& keyMappings);
    juce::Component* MakeAudioPage();
    void ColourPages();

    // Null in the plug-ins, which show no audio page.
    juce::AudioDeviceManager* deviceManager = nullptr;
    GeneralContent* general = nullptr;
    EditorViewedContent* editor = nullptr;
    juce::KeyMappingEditorComponent* shortcuts = nullptr;
    DefaultSettingsPanel* defaults = nullptr;
};

}  // namespace cantelo
