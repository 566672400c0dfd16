/*
 * Passes the host's audio calls for one plug-in instance on to the song track assigned to it. The
 * track is looked up afresh on each call, so a changed assignment takes effect without any cached
 * pointer to update. The rate and block size of the last prepareToPlay are kept, because sequences
 * and regions added later are prepared with them. The add and remove callbacks act on the very
 * sequence that the host names, which need not be the one that renders.
 */
#include "app/araplugin/VocalBridgeAraEditorRenderer.h"

#include "app/araplugin/VocalBridgeAraRegionSequence.h"
#include "app/pluginbase/PluginBreadcrumbs.h"

namespace cantelo {

namespace {

// Gives null both for a null pointer and for a sequence of another type, so callers need just one
// test.
VocalBridgeAraRegionSequence* OurSequence(ARA::PlugIn::RegionSequence* sequence) {
    return dynamic_cast<VocalBridgeAraRegionSequence*>(sequence);
}

}  // namespace

VocalBridgeAraEditorRenderer::VocalBridgeAraEditorRenderer(ARA::PlugIn::DocumentController* documentController,
                                                           std::shared_ptr<SentryWrapper> reporter)
    : juce::ARAEditorRenderer(documentController), crashReporter(std::move(reporter)) {}

VocalBridgeAraEditorRenderer::~VocalBridgeAraEditorRenderer() {
    AddPluginBreadcrumb(crashReporter.get(), "~VocalBridgeAraEditorRenderer");
}

VocalBridgeAraRegionSequence* VocalBridgeAraEditorRenderer::GetRegionSequence() const {
    const auto& sequences = ARA::PlugIn::EditorRenderer::getRegionSequences();
    // An assigned sequence settles the matter: if it is of another type the result is null, and
    // the playback regions are not tried.
    if (!sequences.empty() && sequences.front() != nullptr) return OurSequence(sequences.front());
    for (auto* region : ARA::PlugIn::EditorRenderer::getPlaybackRegions())
        if (region != nullptr && region->getRegionSequence() != nullptr)
            return OurSequence(region->getRegionSequence());
    return nullptr;
}

void VocalBridgeAraEditorRenderer::prepareToPlay(double rate, int maximumSamplesPerBlock, int channels,
                                                 juce::AudioProcessor::ProcessingPrecision, AlwaysNonRealtime) {
    AddPluginBreadcrumb(crashReporter.get(), "prepareToPlay");
    // Kept even when no track is assigned yet, for the callbacks that add one later.
    sampleRate = rate;
    blockSize = maximumSamplesPerBlock;
    numChannels = channels;
    if (auto* sequence = GetRegionSequence()) sequence->prepareToPlay(rate, maximumSamplesPerBlock);
}

void VocalBridgeAraEditorRenderer::releaseResources() {
    AddPluginBreadcrumb(crashReporter.get(), "releaseResources");
    if (auto* sequence = GetRegionSequence()) sequence->releaseResources();
}

bool VocalBridgeAraEditorRenderer::processBlock(juce::AudioBuffer<float>& buffer,
                                                juce::AudioProcessor::Realtime realtime,
                                                const juce::AudioPlayHead::PositionInfo& position) noexcept {
    // Without a track the buffer is left as it came, and the block still counts as processed.
    if (auto* sequence = GetRegionSequence())
        sequence->RenderBlock(buffer, position, realtime == juce::AudioProcessor::Realtime::no);
    return true;
}

// If the host adds a region before the first prepareToPlay, the track is prepared with the
// defaults, 48000 Hz and 256 samples, and again once the real values arrive.
void VocalBridgeAraEditorRenderer::didAddPlaybackRegion(ARA::PlugIn::PlaybackRegion* region) noexcept {
    if (auto* sequence = OurSequence(region->getRegionSequence())) sequence->prepareToPlay(sampleRate, blockSize);
}

void VocalBridgeAraEditorRenderer::willRemovePlaybackRegion(ARA::PlugIn::PlaybackRegion* region) noexcept {
    // The removal has not happened yet at this point, so the region can still lead to its
    // sequence.
    if (auto* sequence = OurSequence(region->getRegionSequence())) sequence->releaseResources();
}

void VocalBridgeAraEditorRenderer::didAddRegionSequence(ARA::PlugIn::RegionSequence* added) noexcept {
    if (auto* sequence = OurSequence(added)) sequence->prepareToPlay(sampleRate, blockSize);
}

void VocalBridgeAraEditorRenderer::willRemoveRegionSequence(ARA::PlugIn::RegionSequence* removed) noexcept {
    if (auto* sequence = OurSequence(removed)) sequence->releaseResources();
}

void VocalBridgeAraEditorRenderer::ReloadStateIfNoVoice() {
    if (auto* sequence = GetRegionSequence()) sequence->ReloadStateIfNoVoice();
}

}  // namespace cantelo
