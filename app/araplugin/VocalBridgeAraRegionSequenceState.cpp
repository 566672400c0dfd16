/*
 * Moves a track's state between the live singer and the stateInformation tree, for the host's
 * plug-in state and for track files. Host bytes replace the tree, raise the dirty flag and run
 * LoadStateInformation, which rebuilds the singer piece by piece from the tree. A stream or file
 * takes the other path: once any warning about a newer version is settled, ApplyLoadedState loads
 * it into the singer as a project and then updates the tree. Both saving methods write the singer
 * into that same tree before serialising it, so the tree is touched only under stateLock.
 */
#include "app/araplugin/TrackState.h"
#include "app/araplugin/VocalBridgeAraRegionSequence.h"
#include "app/pluginbase/InstrumentState.h"
#include "app/pluginbase/PluginBreadcrumbs.h"
#include "app/pluginbase/StateFiles.h"
#include "app/trackplayer/EditorStates.h"
#include "app/trackplayer/StoredVoiceChoice.h"
#include "app/voicelibrary/VoiceCatalogue.h"
#include "app/voicelibrary/VoiceCatalogueQueries.h"

namespace cantelo {

namespace {

const juce::Identifier kTrackStateType{"StateInformation"};
const juce::Identifier kTempoSyncProperty{"TempoSync"};
const juce::Identifier kVersionProperty{"VersionOfAppFileSaved"};
const juce::Identifier kVoiceInformationChild{"VoiceInformation"};
const juce::Identifier kGlobalParametersChild{"GlobalParameters"};
const juce::Identifier kParameterChild{"Parameter"};
}  // namespace

void VocalBridgeAraRegionSequence::GetStateInformation(juce::MemoryBlock& block) {
    AddBreadcrumb("GetStateInformation");
    const juce::ScopedLock scopedLock(stateLock);
    // Sync that is switched on but has no musical context to follow is stored as false.
    const bool following = isTempoSync.load() && musicalContext != nullptr;
    // A missing property reads as false, so without the hasProperty check a false setting would
    // never be written to a fresh tree.
    if (!stateInformation.hasProperty(kTempoSyncProperty) ||
        static_cast<bool>(stateInformation[kTempoSyncProperty]) != following)
        stateInformation.setProperty(kTempoSyncProperty, following, nullptr);
    // Without a usable voice the singer is not written out, so the tree keeps what was last
    // loaded, including a stored voice that could not be found.
    if (singer->HasVoiceAndAnalyzer() && singer->GetVoiceInformation().isValid())
        singer->GetState(stateInformation, true);
    // Appends to what the block already holds; the block gets its final size when the stream is
    // destroyed.
    juce::MemoryOutputStream out(block, true);
    stateInformation.writeToStream(out);
}

// Bytes that do not hold a state tree are applied like an empty state; an empty block
// changes nothing, nor does a state equivalent to the current one.
void VocalBridgeAraRegionSequence::SetStateInformation(const void* data, int size) {
    AddBreadcrumb("SetStateInformation");
    if (data == nullptr || size <= 0) return;
    const juce::ScopedLock scopedLock(stateLock);
    const juce::ValueTree loaded = TrackState::Read(data, static_cast<size_t>(size));
    if (loaded.isValid() && loaded.isEquivalentTo(stateInformation)) return;
    stateInformation = loaded.isValid() ? loaded : juce::ValueTree(kTrackStateType);
    // Must be set before the call below, which returns at once for a clean state unless forced.
    // That call takes stateLock again, which works because the lock is re-entrant.
    isStateInformationDirty = true;
    LoadStateInformation(false);
}

void VocalBridgeAraRegionSequence::LoadStateInformation(bool force) {
    AddBreadcrumb(LoadStateBreadcrumb(isStateInformationDirty.load()));
    if (!(isStateInformationDirty.load() || force) || singer == nullptr) return;
    const juce::ScopedLock scopedLock(stateLock);
    // One bracket spans the whole load, so no block is rendered from a half-restored track. It
    // opens after stateLock to keep the lock order.
    const NWSingerWrapper::EditBracket edit(*singer);
    const juce::ValueTree global = stateInformation.getChildWithName(kGlobalParametersChild);
    // ValueTree compares by node, not by contents: only the very node the singer already holds is
    // skipped.
    if (global.isValid() && global != singer->GetGlobalParameters()) singer->SetGlobalParameters(global);
    singer->RestoreRomajiMode(stateInformation);
    singer->LoadScoreFromState(stateInformation);
    bool replaced = false;
    const juce::ValueTree voice =
        ChooseStoredVoice(catalogue, stateInformation.getChildWithName(kVoiceInformationChild), replaced);
    // A replacement is reported only if the chosen voice then loads; otherwise listeners hear just
    // that there is no voice.
    if (!singer->LoadVoice(voice))
        SendCommand(ProcessorCommandIDs::NoVoiceLoaded);
    else if (replaced)
        SendCommand(ProcessorCommandIDs::VoiceReplaced);
    const juce::ValueTree parameters = stateInformation.getChildWithName(kParameterChild);
    if (parameters.isValid()) singer->SetParametersFromTree(parameters);
    isTempoSync = TrackState::FollowsHostTempo(stateInformation, isTempoSync.load());
    singer->RestoreSnapshot(stateInformation);
    // Otherwise undo could step back from the loaded state into the song it replaced.
    singer->GetUndoManager().clearUndoHistory();
    isStateInformationDirty = false;
    SendCommand(ProcessorCommandIDs::StateLoaded);
}

void VocalBridgeAraRegionSequence::ReloadStateIfNoVoice() {
    const juce::ScopedLock scopedLock(stateLock);
    // Forced, because the tree has usually been applied once already and is no longer dirty.
    if (!IsVoiceInformationTree(singer->GetVoiceInformation())) LoadStateInformation(true);
}

bool VocalBridgeAraRegionSequence::SaveStateToFile(const juce::File& file) {
    const juce::ScopedLock scopedLock(stateLock);
    // The callback changes the live tree as well as writing it, so stateLock stays held for the
    // whole write, and the version property remains in the tree afterwards.
    return WriteStateFile(file, [this](juce::OutputStream& out) {
        singer->GetState(stateInformation, true);
        stateInformation.setProperty(kVersionProperty, kInstrumentStateVersion, nullptr);
        stateInformation.writeToStream(out);
    });
}

bool VocalBridgeAraRegionSequence::LoadStateFromFile(const juce::File& file) {
    if (file.getFullPathName().isEmpty() || !file.existsAsFile() || file.getSize() > kMaxStateFileBytes) return false;
    juce::FileInputStream in(file);
    return in.openedOk() && SetStateInformation(in);
}

// A file from a newer version is applied after the warning; bytes that are not a state
// tree change nothing.
bool VocalBridgeAraRegionSequence::SetStateInformation(juce::InputStream& input) {
    juce::MemoryBlock bytes;
    // The cap bounds memory for any stream, also one that did not come through the size check in
    // LoadStateFromFile.
    input.readIntoMemoryBlock(bytes, kMaxStateFileBytes);
    const juce::ValueTree loaded = TrackState::Read(bytes.getData(), bytes.getSize());
    // Applied even when equal to the state last stored: the song may have changed since.
    if (!loaded.isValid()) return false;
    // The warning may run the callback after the track is gone, so it holds a weak reference to
    // the track, while its copy of the tree handle keeps the loaded nodes alive.
    const juce::WeakReference<VocalBridgeAraRegionSequence> self(this);
    auto apply = [self, loaded] {
        if (auto* sequence = self.get()) sequence->ApplyLoadedState(loaded);
    };
    // False means the callback was not handed over, so the state is applied here directly.
    if (!WarnBeforeNewerState(loaded, newerVersionWarning, std::move(apply))) ApplyLoadedState(loaded);
    return true;
}

void VocalBridgeAraRegionSequence::ApplyLoadedState(const juce::ValueTree& loaded) {
    const juce::ScopedLock scopedLock(stateLock);
    bool replaced = false;
    const juce::ValueTree voice =
        ChooseInstalledStoredVoice(catalogue, loaded.getChildWithName(kVoiceInformationChild), replaced);
    // Comes before keepTempo is worked out, so that it reflects the loaded setting. A state
    // without children, or a track without a musical context, leaves sync as it is.
    if (loaded.getNumChildren() > 0 && musicalContext != nullptr) SetTempoSync(TrackState::FollowsHostTempo(loaded, false));
    const bool keepTempo = musicalContext != nullptr && isTempoSync.load();
    singer->LoadProject(loaded, voice, keepTempo, keepTempo, true);
    ReplaceEditorStates(stateInformation, loaded);
    SendCommand(ProcessorCommandIDs::StateLoaded);
    if (replaced) SendCommand(ProcessorCommandIDs::VoiceReplaced);
}

}  // namespace cantelo
