// The track's voice and analyser: loading a voice into the engine, acquiring the
// analyser of its languages, and the style mix and global values it starts with.
#include <algorithm>

#include "app/common/Config.h"
#include "app/songedits/VoiceStyleMix.h"
#include "app/songtrack/AnalyzerLanguageList.h"
#include "app/songtrack/NWSingerWrapper.h"
#include "app/songtrack/SongTrackTreeIds.h"
#include "app/songtrack/VoiceAnalyzerChoice.h"
#include "app/songtrack/VoiceFiles.h"

namespace cantelo {

using namespace SongTrackTreeIds;

namespace {

const juce::Identifier kLanguage{"Language"};

}  // namespace

juce::ValueTree NWSingerWrapper::GetEmotionList() const {
    return voiceInformation.getChildWithName(kEmotionList).createCopy();
}

// The choice rests on the voice, its language property and romaji mode, so voice and
// voiceInformation must be set before the call. When no analyser can be taken, the language
// members keep their earlier values.
bool NWSingerWrapper::InitializeAnalyzer() {
    if (voice == nullptr) {
        analyzer = nullptr;
        return false;
    }
    const VoiceAnalyzerChoice choice(*voice, voiceInformation[kLanguage].toString(), romajiMode);
    if (!choice.TakeFrom(*analyzerPool, analyzer)) return false;
    voiceLanguage = choice.GetLanguage();
    voiceLanguages = choice.GetNoteLanguages();
    // A default note language the new voice also offers is kept; otherwise the voice's own
    // language takes its place, so the default does not name a language the voice lacks.
    if (std::find(voiceLanguages.begin(), voiceLanguages.end(), defaultNoteLanguage) == voiceLanguages.end())
        defaultNoteLanguage = NoteLanguageFromVoiceLanguageId(voiceLanguage);
    return true;
}

// The old voice is let go before the new one is looked at, so a refused load leaves the track
// without a voice and the reason in voiceLoadProblem. Steps run from files to voice, engine,
// analyser, styles and global values, and listeners hear of the change at the end.
bool NWSingerWrapper::SetVoice(juce::ValueTree newVoiceInformation) {
    ForgetAnalysedLength();
    ForgetSentCurves();
    voiceInformation = juce::ValueTree();
    // The check of the previous voice's files is cancelled first, so that its result is not taken
    // for one about the voice loaded next.
    voiceCheck.Cancel();
    // The callback runs while the engine still holds the old voice, but voiceInformation is
    // already empty.
    if (onVoiceChanging) onVoiceChanging();
    singer->Finalize();
    voice = nullptr;

    voiceLoadProblem = {};
    // Ends a failed load in one place: it stores the cause, takes the track out of the selected
    // voices and gives the false that the caller returns.
    const auto refuse = [this](VoiceLoadProblem::Kind kind, const juce::String& piece) {
        voiceLoadProblem = {kind, piece};
        selectedVoices->Remove(trackId);
        return false;
    };
    const juce::File voicesFolder = Config::GetInstance().GetVoicesDirectory();
    const juce::String voiceFileName = newVoiceInformation[kVoiceFileName].toString();
    VoiceFiles files;
    const VoiceFiles::Verdict verdict = VoiceFiles::Locate(newVoiceInformation, voicesFolder, files);
    if (verdict == VoiceFiles::Verdict::kDigestsDiffer) {
        voiceListeners.call([](VoiceListener& l) { l.VoiceHashCheckCompleted(false); });
        return refuse(VoiceLoadProblem::Kind::kFailedCheck, voiceFileName);
    }
    if (verdict != VoiceFiles::Verdict::kLoadable) {
        // A file known to be missing is named by its full path; without one, the voice's own file
        // name is all there is to report.
        if (files.missing != juce::File())
            return refuse(VoiceLoadProblem::Kind::kVoiceFileMissing, files.missing.getFullPathName());
        return refuse(VoiceLoadProblem::Kind::kVoiceNotUsable, voiceFileName);
    }

    // A voice whose models do not start says so; when the model runtime cannot be
    // loaded, that is named as the cause.
    const auto refuseModels = [&refuse](VoiceLoadProblem::Kind otherwise, const juce::String& piece) {
        std::string library, why;
        // The runtime is tested after a failure, not before loading, so a working voice does not
        // pay for it. Its absence outranks the cause passed in.
        if (!nwsinger2::NWNeuralVoice::CheckModelRuntime(library, why)) {
            juce::Logger::writeToLog("The voice's model runtime is not usable: " + juce::String(why));
            return refuse(VoiceLoadProblem::Kind::kRuntimeMissing, juce::String(library));
        }
        return refuse(otherwise, piece);
    };
    voice = voicePool
                ->AcquireVoice(files.voice.getRelativePathFrom(voicesFolder),
                               files.voice.getFullPathName().toStdString(), {files.folder.getFullPathName().toStdString()})
                .voice;
    if (voice == nullptr) return refuseModels(VoiceLoadProblem::Kind::kVoiceUnreadable, files.voice.getFullPathName());
    // Zero means success here. On failure the voice reference is dropped again, so that voice
    // being non-null goes with an initialised engine.
    if (singer->Initialize(voice->voice) != 0) {
        voice = nullptr;
        return refuseModels(VoiceLoadProblem::Kind::kModelsFailed, {});
    }
    {
        // The engine has just been initialised anew, so it is given the track's current sample
        // rate, under the track's lock.
        const juce::ScopedLock scopedLock(lock);
        singer->SetSamplingFrequency(sampleRate.load());
    }
    // Must come before InitializeAnalyzer, which reads the language from voiceInformation.
    voiceInformation = newVoiceInformation.createCopy();
    if (!InitializeAnalyzer()) {
        // Without its analyser the voice is no use; the track is left able to load one again.
        singer->Finalize();
        voice = nullptr;
        analyzer = nullptr;
        voiceInformation = juce::ValueTree();
        return refuse(VoiceLoadProblem::Kind::kLanguageDataMissing,
                      Config::GetInstance().GetDictionaryDirectory().getFullPathName());
    }
    selectedVoices->Set(trackId, files.voice.getFullPathName());
    // The digests are compared in the background, so a mismatch can arrive after this method has
    // returned true; VoiceFilesMismatched then unloads the voice.
    voiceCheck.Start(files.voice, files.library, voiceInformation[kVoiceHash].toString(),
                     voiceInformation[kVoiceLibHash].toString());

    // The voice's styles, each with a label and a share of a mix that sums to 1, told to
    // the engine; a voice that lists none gets the engine's own mix as its list.
    std::vector<double> shares = VoiceStyleMix::ListedShares(voiceInformation);
    if (!shares.empty()) {
        singer->SetGlobalInterpolationRatio(shares);
    } else {
        singer->GetGlobalInterpolationRatio(shares);
        VoiceStyleMix::ListEngineMix(voiceInformation, shares);
    }

    // Brings the track's tree and the engine to the same values. A value missing from the tree is
    // taken from the engine; one that is there wins. If the tree holds 0.5 and the engine starts
    // at 0.0, the engine is set to 0.5. The tree itself does not change then, so its listeners are
    // told by an explicit message.
    for (const auto& [property, kind] : GlobalParameterIndices) {
        if (!globalParameters.hasProperty(property)) {
            globalParameters.setProperty(property, GetGlobalParameter(kind), nullptr);
        } else {
            const double value = globalParameters[property];
            if (value != GetGlobalParameter(kind) && SetGlobalParameterToEngine(kind, value) == 0)
                globalParameters.sendPropertyChangeMessage(property);
        }
    }

    playback.Restart();
    // Listeners get copies, so nothing they do to these trees reaches the track's own.
    const juce::ValueTree informationCopy = voiceInformation.createCopy();
    const juce::ValueTree emotionList = GetEmotionList();
    voiceListeners.call([&](VoiceListener& l) { l.VoiceChanged(informationCopy, emotionList); });
    return true;
}

// Drops the voice with its information and timings but keeps the analyser. ReleaseEngine differs:
// it drops the analyser and keeps the information, from which the voice can be loaded again.
void NWSingerWrapper::UnloadVoice() {
    ForgetSentCurves();
    singer->Finalize();
    voice = nullptr;
    selectedVoices->Remove(trackId);
    voiceInformation = juce::ValueTree();
    timings.Clear();
}

}  // namespace cantelo
