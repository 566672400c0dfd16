/*
 * Frames the song editor content in a plug-in editor and keeps its view in the track's state tree
 * between openings. The constructor builds and sizes the content and restores its view before it
 * registers for the processor's notifications; the destructor unregisters first, then stores the
 * view and drops the content last. Notified ids are pushed into a ring and drained by a timer, so
 * they are acted on by the message thread.
 */
#include "app/hosteditor/SingerEditor.h"

#include "app/songview/EditorStatusTrees.h"
#include "app/hosteditor/SingerPluginContent.h"
#include "app/look/DirectPixelFill.h"
#include "app/look/LayerImageCache.h"
#include "app/look/LookAndFeel_NW.h"

namespace cantelo {

SingerEditor::SingerEditor(SingerProcessor& processor, Singer& track, PluginStatus& status,
                           juce::ApplicationCommandManager& commands, IPlayControl& transport)
    : juce::AudioProcessorEditor(processor),
      singerProcessor(processor),
      singer(track),
      pluginStatus(status),
      commandManager(commands),
      playControl(transport) {
    const auto& speakers = processor.GetVoiceCatalogue().speakers;
    content =
        std::make_unique<SingerPluginContent>(processor, singer, pluginStatus, commandManager, playControl, speakers,
                                              std::vector<SpeakerInformation_V2>{}, processor.GetKeyboardState());
    addAndMakeVisible(*content);
    setResizeLimits(kMinimumWidth, kMinimumHeight, kMaximumSide, kMaximumSide);
    setResizable(true, false);
    // Runs resized(), which lays out the content, so the content has to exist by now.
    setSize(kDefaultWidth, kDefaultHeight);
    RestoreGUIStatus(processor.GetStateTree());
    processor.AddCommandListener(this);
    startTimer(kDrainIntervalMs);
}

SingerEditor::~SingerEditor() {
    // A menu left open could still call back into the content that is about to go.
    juce::PopupMenu::dismissAllActiveMenus();
    // Waits for a send in progress: nothing reaches the ring after this.
    singerProcessor.RemoveCommandListener(this);
    // Ids still waiting in the ring are not handled after this.
    stopTimer();
    // Copying a juce::ValueTree shares its data, so writing through this local handle reaches the
    // tree it was taken from. The view is read from the content, hence before the reset.
    juce::ValueTree state = singerProcessor.GetStateTree();
    StoreGUIStatus(state);
    content.reset();
}

SingerProcessor::EditorFactory SingerEditor::MakeFactory(juce::ApplicationCommandManager& commands,
                                                         IPlayControl& transport) {
    return [&commands, &transport](SingerProcessor& processor) -> juce::AudioProcessorEditor* {
        Singer* track = processor.GetSinger();
        // A processor that holds no Singer gets no editor.
        if (track == nullptr) return nullptr;
        return new SingerEditor(processor, *track, processor.GetPluginStatus(), commands, transport);
    };
}

void SingerEditor::StoreGUIStatus(juce::ValueTree& state) {
    EditorStatusTrees::WriteSongEditor(state, getWidth(), getHeight());
    content->StoreGUIStatus(state);
}

void SingerEditor::RestoreGUIStatus(const juce::ValueTree& state) {
    // A tree without a stored song editor leaves the view as it is.
    if (EditorStatusTrees::HasSongEditor(state)) content->RestoreGUIStatus(state);
}

void SingerEditor::CommandRecieved(ProcessorCommandIDs::CommandID id) {
    messages.Push(id);
}

void SingerEditor::timerCallback() {
    messages.Drain([this](int id) { handleCommandMessage(id); });
}

void SingerEditor::handleCommandMessage(int id) {
    // Handled here and not passed on, because the whole view is read again from the newly loaded
    // tree.
    if (id == ProcessorCommandIDs::StateLoaded)
        RestoreGUIStatus(singerProcessor.GetStateTree());
    else
        content->handleCommandMessage(id);
}

void SingerEditor::paint(juce::Graphics& g) {
    // Part bounds are relative to the content, so its position is added before they are cut from
    // this editor's clip. Transformed parts are not cut out, since getBounds() ignores the
    // transform.
    const juce::Colour background = findColour(LookAndFeel_NW::Background);
    // The parts that keep their pixels over the background fill it beneath themselves.
    if (content != nullptr)
        for (auto* part : content->getChildren())
            if (part->isVisible() && !part->isTransformed() && LayerImageCache::FillsOwnBackdrop(*part, g, background))
                g.excludeClipRegion(part->getBounds() + content->getPosition());
    FillAllDirect(g, background);
}

void SingerEditor::resized() {
    if (content != nullptr) content->setBounds(getLocalBounds());
}

}  // namespace cantelo
