#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "SingerApp/VocalBridgeARA/tests/InProcessAra.h"
#include "app/araplugin/VocalBridgeARAAudioProcessor.h"
#include "app/araplugin/VocalBridgeARAAudioProcessorEditor.h"
#include "app/araplugin/VocalBridgeAraRegionSequence.h"
#include "app/widgets/tests/GuiTestSupport.h"

namespace cantelo {

// The plug-in's window in this process, bound through an editor view of the tests' host
// document to the region sequence the view's selection names.
namespace AraHosting {

constexpr int kEditorBlock = 480;

// A window of the test display holding one plug-in editor.
struct EditorWindow : TestWindow {
    EditorWindow(VocalBridgeARAAudioProcessor& processor, int width, int height, bool dark = true);
    ~EditorWindow() override;
    std::unique_ptr<VocalBridgeARAAudioProcessorEditor> editor;
};

// A host document of the plug-in's own factory whose sequences sing the reference song.
struct AraEditorHost {
    // A new processor bound with an editor view to the sequence, its track holding the song.
    VocalBridgeARAAudioProcessor* Bind(int sequence);
    static VocalBridgeAraRegionSequence* SequenceOf(VocalBridgeARAAudioProcessor* processor) {
        return processor != nullptr ? processor->GetRegionSequence() : nullptr;
    }
    // The host's editor view names the playback regions of the sequences, in order, and
    // then the sequences.
    static void Select(VocalBridgeARAAudioProcessor& view, std::vector<VocalBridgeAraRegionSequence*> regionsOf,
                       std::vector<VocalBridgeAraRegionSequence*> sequences = {});

    ReferenceSong song{0};
    AraDocument document{{{0.0, 0.0}, {2.0, 4.0}}, InProcessFactory()};
    std::deque<MusicalPlayHead> heads;
};

}  // namespace AraHosting

}  // namespace cantelo
