/*
 * Saves and restores the instrument's state as one tree, stateTree, guarded by stateLock. Saving
 * refreshes the tree from the track, then writes it to the host's memory block or to a file.
 * Loading takes two paths: the host's bytes replace stateTree, which LoadStateInformation applies
 * piece by piece, while files and streams go through SetStateInformation to ApplyLoadedState,
 * which hands the track the loaded tree as a project. Both paths parse the bytes before changing
 * anything, raise stateLoads and send StateLoaded.
 */
#include "app/instrument/SingerPluginProcessor.h"
#include "app/pluginbase/InstrumentState.h"
#include "app/pluginbase/PluginBreadcrumbs.h"
#include "app/pluginbase/StateFiles.h"
#include "app/trackplayer/EditorStates.h"
#include "app/trackplayer/StoredVoiceChoice.h"

namespace cantelo {

namespace {

// These names are keys in saved projects, so renaming one makes existing states lose that part.
// The first two are properties of the root, the other three are child trees.
const juce::Identifier kTempoSync{"TempoSync"};
const juce::Identifier kVersionOfAppFileSaved{"VersionOfAppFileSaved"};
const juce::Identifier kVoiceInformation{"VoiceInformation"};
const juce::Identifier kGlobalParameters{"GlobalParameters"};
const juce::Identifier kParameter{"Parameter"};
}  // namespace

// The tree the host keeps: the track's state when a voice is loaded, whether tempo
// follows a musical context (never, without one), and the version that wrote it.
void SingerPluginProcessor::StoreSharedProperties() {
    stateTree.setProperty(kTempoSync, tempoSync.load() && HasMusicalContext(), nullptr);
    stateTree.setProperty(kVersionOfAppFileSaved, kInstrumentStateVersion, nullptr);
}

void SingerPluginProcessor::getStateInformation(juce::MemoryBlock& destination) {
    AddPluginBreadcrumb(crashReporter.get(), "getStateInformation");
    const juce::ScopedLock scopedLock(stateLock);
    StoreSharedProperties();
    // Without a voice the tree keeps the song it last held, so a project whose voice did not load
    // is not overwritten.
    if (singer->HasVoiceAndAnalyzer()) singer->GetState(stateTree, true);
    destination.reset();
    juce::MemoryOutputStream out(destination, false);
    stateTree.writeToStream(out);
    out.flush();
    destination.setSize(out.getDataSize());
}

// Bytes that are not a state tree are refused and the current state stays; an
// equivalent state reloads nothing.
void SingerPluginProcessor::setStateInformation(const void* data, int sizeInBytes) {
    AddPluginBreadcrumb(crashReporter.get(), "setStateInformation");
    if (data == nullptr || sizeInBytes <= 0) return;
    const juce::ValueTree loaded = ReadInstrumentState(data, static_cast<size_t>(sizeInBytes));
    if (!loaded.isValid()) return;
    const juce::ScopedLock scopedLock(stateLock);
    if (loaded.isEquivalentTo(stateTree)) return;
    stateTree = loaded;
    ++stateLoads;
    isStateInformationDirty = true;
    LoadStateInformation(false);
}

void SingerPluginProcessor::LoadStateInformation(bool force) {
    AddPluginBreadcrumb(crashReporter.get(), LoadStateBreadcrumb(isStateInformationDirty.load()));
    if (!(isStateInformationDirty.load() || force)) return;
    // Waits for a running block to end and keeps further ones out until the whole state is in.
    suspendProcessing(true);
    const juce::ValueTree global = stateTree.getChildWithName(kGlobalParameters);
    if (global.isValid()) singer->SetGlobalParameters(global);
    singer->RestoreRomajiMode(stateTree);
    // The voice goes first: a voice change sends the whole song to the engine again, so
    // made after the song's load it would send the loaded song twice.
    bool replaced = false;
    const bool voiceLoaded =
        singer->LoadVoice(ChooseStoredVoice(catalogue, stateTree.getChildWithName(kVoiceInformation), replaced));
    singer->LoadScoreFromState(stateTree);
    if (!voiceLoaded) SendCommand(ProcessorCommandIDs::NoVoiceLoaded);
    const juce::ValueTree parameters = stateTree.getChildWithName(kParameter);
    if (parameters.isValid()) singer->SetParametersFromTree(parameters);
    // A tree without children leaves the flag as it is, true in a new instance; one with children
    // but no such property turns it off.
    if (stateTree.getNumChildren() > 0) tempoSync = static_cast<bool>(stateTree.getProperty(kTempoSync, false));
    singer->RestoreSnapshot(stateTree);
    // Cleared after the restoring steps, so undo cannot reach back past the load.
    singer->GetUndoManager().clearUndoHistory();
    isStateInformationDirty = false;
    SendCommand(ProcessorCommandIDs::StateLoaded);
    suspendProcessing(false);
}

bool SingerPluginProcessor::SaveStateToFile(const juce::File& file) {
    // The lock is held only while the tree is refreshed and written, not while the finished file
    // replaces the old one.
    return WriteStateFile(file, [this](juce::OutputStream& out) {
        const juce::ScopedLock scopedLock(stateLock);
        StoreSharedProperties();
        singer->GetState(stateTree, true);
        stateTree.writeToStream(out);
    });
}

bool SingerPluginProcessor::LoadStateFromFile(const juce::File& file) {
    // A missing file has size 0 and passes this test; openedOk refuses it below.
    if (file.getFullPathName().isEmpty() || file.isDirectory() || file.getSize() > kMaxStateFileBytes) return false;
    juce::FileInputStream in(file);
    return in.openedOk() && SetStateInformation(in);
}

bool SingerPluginProcessor::SetStateInformation(juce::InputStream& input) {
    juce::MemoryBlock bytes;
    input.readIntoMemoryBlock(bytes, kMaxStateFileBytes);
    const juce::ValueTree loaded = ReadInstrumentState(bytes.getData(), bytes.getSize());
    if (!loaded.isValid()) return false;
    // The warning may be answered after the processor is gone; the weak reference then makes apply
    // do nothing.
    const juce::WeakReference<SingerPluginProcessor> self(this);
    auto apply = [self, loaded] {
        if (auto* processor = self.get()) processor->ApplyLoadedState(loaded);
    };
    // When the warning takes apply over, the result is true although the state may not be applied
    // yet.
    if (!WarnBeforeNewerState(loaded, newerVersionWarning, std::move(apply))) ApplyLoadedState(loaded);
    return true;
}

void SingerPluginProcessor::ApplyLoadedState(const juce::ValueTree& loaded) {
    const juce::ScopedLock scopedLock(stateLock);
    bool replaced = false;
    const juce::ValueTree voice =
        ChooseInstalledStoredVoice(catalogue, loaded.getChildWithName(kVoiceInformation), replaced);
    if (loaded.getNumChildren() > 0 && HasMusicalContext())
        SetTempoSync(static_cast<bool>(loaded.getProperty(kTempoSync, false)));
    // A song that follows the host's tempo keeps it.
    const bool keepTempo = tempoSync.load() && HasMusicalContext();
    // keepTempo is worked out after the loaded TempoSync is taken over, so the new setting
    // decides. Without a musical context it is false and the song brings its own tempo.
    singer->LoadProject(loaded, voice, keepTempo, false, true);
    ReplaceEditorStates(stateTree, loaded);
    ++stateLoads;
    SendCommand(ProcessorCommandIDs::StateLoaded);
    if (replaced) SendCommand(ProcessorCommandIDs::VoiceReplaced);
}

}  // namespace cantelo
