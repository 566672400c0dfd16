/*
 * Binds plug-in processors to region sequences of an in-process ARA document, loads the reference
 * song into them and shows an editor in a test window. Bind comes before Select, which speaks
 * through the bound processor's editor view. Both the window and Select pump messages, so that
 * queued work has run before a test looks at the result.
 */
#include "SingerApp/VocalBridgeARA/tests/AraEditorHost.h"

namespace cantelo {

namespace AraHosting {

EditorWindow::EditorWindow(VocalBridgeARAAudioProcessor& processor, int width, int height, bool dark)
    : TestWindow(width, height, dark),
      editor(static_cast<VocalBridgeARAAudioProcessorEditor*>(processor.createEditor())) {
    addAndMakeVisible(*editor);
    editor->setBounds(getLocalBounds());
    Pump(40);
}

EditorWindow::~EditorWindow() {
    // The editor goes while its parent window still stands; the messages pumped next run without
    // it.
    editor.reset();
    Pump(20);
}

VocalBridgeARAAudioProcessor* AraEditorHost::Bind(int sequence) {
    // A deque keeps earlier play heads at their addresses as more are appended.
    auto* processor = BindInProcess(document, sequence, kEditorBlock, heads.emplace_back(kRate), true);
    // A failed bind loads no song, and the result may be null or lack a sequence.
    if (processor != nullptr && processor->GetRegionSequence() != nullptr) {
        const juce::MemoryBlock state = song.State();
        processor->GetRegionSequence()->SetStateInformation(state.getData(), static_cast<int>(state.getSize()));
    }
    return processor;
}

void AraEditorHost::Select(VocalBridgeARAAudioProcessor& view, std::vector<VocalBridgeAraRegionSequence*> regionsOf,
                           std::vector<VocalBridgeAraRegionSequence*> sequences) {
    std::vector<ARA::ARAPlaybackRegionRef> regionRefs;
    for (auto* sequence : regionsOf)
        for (auto* region : sequence->getPlaybackRegions<juce::ARAPlaybackRegion>())
            regionRefs.push_back(ARA::PlugIn::toRef(static_cast<ARA::PlugIn::PlaybackRegion*>(region)));
    std::vector<ARA::ARARegionSequenceRef> sequenceRefs;
    for (auto* sequence : sequences)
        sequenceRefs.push_back(ARA::PlugIn::toRef(static_cast<ARA::PlugIn::RegionSequence*>(sequence)));
    ARA::ARAViewSelection selection{};
    selection.structSize = sizeof(selection);
    // The selection only points into the two vectors, so they must outlive the notifySelection
    // call.
    selection.playbackRegionRefsCount = regionRefs.size();
    selection.playbackRegionRefs = regionRefs.data();
    selection.regionSequenceRefsCount = sequenceRefs.size();
    selection.regionSequenceRefs = sequenceRefs.data();
    selection.timeRange = nullptr;
    view.getEditorView()->notifySelection(&selection);
    TestWindow::Pump(30);
}

}  // namespace AraHosting

}  // namespace cantelo
