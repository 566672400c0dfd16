/*
 * Builds the preference pages and adds them as tabs. Both constructors go through AddPages, where
 * a null device manager means no audio page. The tabs and viewports own the pages, while the raw
 * pointers kept here only reach into them. A look-and-feel change recolours all the tabs and
 * rebuilds the pages whose texts were fixed when they were made.
 */
#include "app/preferences/PreferenceComponent.h"

#include "app/common/Config.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/preferences/PreferenceTabButton.h"

namespace cantelo {

namespace {

constexpr int kAudioItemHeight = 24;

}  // namespace

void PreferenceComponent::GeneralContentViewport::resized() {
    // The base class must run first, as it works out the visible width read below. The limit of
    // two passes ends the loop even if the scroll bar keeps coming and going.
    juce::Viewport::resized();
    // The page sets its height from its width, which can bring in the scroll bar and
    // so narrow the view once more.
    if (auto* content = getViewedComponent())
        for (int pass = 0; pass < 2 && content->getWidth() != getMaximumVisibleWidth(); ++pass)
            content->setBounds(content->getX(), content->getY(), getMaximumVisibleWidth(), content->getHeight());
}

PreferenceComponent::PreferenceComponent(juce::Component& mainWindowContent, juce::AudioDeviceManager& devices,
                                         juce::KeyPressMappingSet& keyMappings)
    : juce::TabbedComponent(juce::TabbedButtonBar::TabsAtLeft), deviceManager(&devices) {
    // AddPages reads deviceManager, which the initialiser list has already set.
    AddPages(new GeneralContent(mainWindowContent), keyMappings);
    setSize(kWidth, kHeight);
}

PreferenceComponent::PreferenceComponent(juce::KeyPressMappingSet& keyMappings)
    : juce::TabbedComponent(juce::TabbedButtonBar::TabsAtLeft) {
    AddPages(new GeneralContent(), keyMappings);
    setSize(kWidth, kPluginHeight);
}

void PreferenceComponent::AddPages(GeneralContent* generalPage, juce::KeyPressMappingSet& keyMappings) {
    setTabBarDepth(kTabBarDepth);
    setOutline(0);
    const juce::Colour background = findColour(LookAndFeel_NW::Background);

    auto generalView = std::make_unique<GeneralContentViewport>();
    general = generalPage;
    // The viewport owns the page and the tab owns the viewport, so general stays valid as long as
    // its tab does.
    generalView->setViewedComponent(general, true);
    generalView->setScrollBarsShown(true, false);
    addTab(NEEDS_TRANS("General"), background, generalView.release(), true);

    auto editorView = std::make_unique<juce::Viewport>();
    editor = new EditorViewedContent();
    editorView->setViewedComponent(editor, true);
    addTab(NEEDS_TRANS("Editor"), background, editorView.release(), true);

    // The tab order has to follow TabIndex. Without this page Shortcuts lands at 2 and Default at
    // 3.
    if (deviceManager != nullptr) addTab(NEEDS_TRANS("Audio"), background, MakeAudioPage(), true);

    shortcuts = new juce::KeyMappingEditorComponent(keyMappings, true);
    addTab(NEEDS_TRANS("Shortcuts"), background, shortcuts, true);

    defaults = new DefaultSettingsPanel(deviceManager != nullptr);
    defaults->onChange = [](const juce::String& text) { Config::GetInstance().SetDefaultSettings(text); };
    addTab(NEEDS_TRANS("Default"), background, defaults, true);
    ColourPages();
}

juce::Component* PreferenceComponent::MakeAudioPage() {
    // No inputs, one or two outputs shown as stereo pairs, no MIDI choices, and the advanced
    // settings left visible.
    auto* selector = new juce::AudioDeviceSelectorComponent(*deviceManager, 0, 0, 1, 2, false, false, true, false);
    selector->setItemHeight(kAudioItemHeight);
    return selector;
}

void PreferenceComponent::ColourPages() {
    const juce::Colour background = findColour(LookAndFeel_NW::Background);
    // A tab keeps the colour it was added with, so a new colour scheme has to be set on each one.
    for (int i = 0; i < getNumTabs(); ++i) setTabBackgroundColour(i, background);
    shortcuts->setColours(background, findColour(juce::Label::textColourId));
}

juce::TabBarButton* PreferenceComponent::createTabButton(const juce::String& tabName, int) {
    return new PreferenceTabButton(tabName, getTabbedButtonBar());
}

void PreferenceComponent::lookAndFeelChanged() {
    juce::TabbedComponent::lookAndFeelChanged();
    if (auto* dialog = findParentComponentOfClass<juce::DialogWindow>()) dialog->setName(TRANS("Preferences"));
    // The defaults page is made last, so once it exists the others do too. Before that ColourPages
    // would use a null shortcuts pointer.
    if (defaults == nullptr) return;
    if (deviceManager == nullptr) {
        ColourPages();
        defaults->BuildProperties();
        return;
    }
    // Noted before the removal, which deletes the old selector and loses the selection if that tab
    // was showing. The new page goes back in at the same index, so the later tabs keep theirs.
    const bool audioShown = getCurrentTabIndex() == Audio;
    removeTab(Audio);
    addTab(NEEDS_TRANS("Audio"), findColour(LookAndFeel_NW::Background), MakeAudioPage(), true, Audio);
    if (audioShown) setCurrentTabIndex(Audio);
    ColourPages();
    defaults->BuildProperties();
}

}  // namespace cantelo
