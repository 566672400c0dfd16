// The track's voice and analyser: loading a voice into the engine, acquiring the
// analyser of its languages, and the style mix and global values it starts with.
#include <algorithm>

#include "app/common/CommonUtilities.h"
#include "app/common/Config.h"
#include "app/common/PlainFileName.h"
#include "app/songtrack/AnalyzerLanguageList.h"
#include "app/songtrack/NWSingerWrapper.h"
#include "app/songtrack/SongTrackTreeIds.h"
#include "app/songtrack/VerifiedDigestCache.h"

using namespace SongTrackTreeIds;

namespace {

const juce::Identifier kVoiceVersion{"VoiceVersion"};
const juce::Identifier kVoiceLibFileName{"VoiceLibFileName"};
const juce::Identifier kActiveAfterThisVersion{"ActiveAfterThisVersion"};
const juce::Identifier kLanguage{"Language"};
const juce::Identifier kEmotion{"Emotion"};
const juce::Identifier kLabel{"Label"};
const juce::String kProgramVersion{"1.19.2.0"};

// Analysers are acquired one track at a time across the process.
juce::CriticalSection& AnalyzerLock() {
    static juce::CriticalSection lock;
    return lock;
}

juce::String StyleLabel(int position) {
    return "Style" + juce::String(position + 1);
}

// The voice's styles, each with a label and a share of a mix that sums to 1, told to the
// engine; a voice that lists none gets the engine's own mix as its list.
void SetUpStyleMix(ISingerEngine& singer, juce::ValueTree& voiceInformation) {
    juce::ValueTree emotions = voiceInformation.getChildWithName(kEmotionList);
    if (emotions.isValid() && emotions.getNumChildren() > 0) {
        const int count = emotions.getNumChildren();
        std::vector<double> ratios(static_cast<size_t>(count), 0.0);
        double sum = 0.0;
        for (int k = 0; k < count; ++k) {
            const juce::ValueTree emotion = emotions.getChild(k);
            if (emotion.hasProperty(kRatio)) ratios[static_cast<size_t>(k)] = emotion[kRatio];
            sum += ratios[static_cast<size_t>(k)];
        }
        if (!(sum > 0.0)) {
            std::fill(ratios.begin(), ratios.end(), 0.0);
            ratios[0] = 1.0;
        } else if (sum != 1.0) {
            for (double& ratio : ratios) ratio *= 1.0 / sum;
        }
        for (int k = 0; k < count; ++k) {
            juce::ValueTree emotion = emotions.getChild(k);
            if (!emotion.hasProperty(kLabel)) emotion.setProperty(kLabel, StyleLabel(k), nullptr);
            emotion.setProperty(kRatio, ratios[static_cast<size_t>(k)], nullptr);
        }
        singer.SetGlobalInterpolationRatio(ratios);
    } else {
        std::vector<double> ratios;
        singer.GetGlobalInterpolationRatio(ratios);
        juce::ValueTree built(kEmotionList);
        for (size_t k = 0; k < ratios.size(); ++k) {
            juce::ValueTree emotion(kEmotion);
            emotion.setProperty(kLabel, StyleLabel(static_cast<int>(k)), nullptr);
            emotion.setProperty(kRatio, ratios[k], nullptr);
            built.appendChild(emotion, nullptr);
        }
        // The built list takes the place of an empty one, so that a track saved and
        // loaded again keeps one list instead of gaining another on every load.
        const int place = voiceInformation.indexOf(emotions);
        if (place >= 0) voiceInformation.removeChild(place, nullptr);
        voiceInformation.addChild(built, place, nullptr);
    }
}

}  // namespace

juce::ValueTree NWSingerWrapper::GetEmotionList() const {
    return voiceInformation.getChildWithName(kEmotionList).createCopy();
}

bool NWSingerWrapper::InitializeAnalyzer() {
    const juce::ScopedLock analyzerScope(AnalyzerLock());
    if (voice == nullptr) {
        analyzer = nullptr;
        return false;
    }
    const int language = VoiceLanguageIdFromLocale(voiceInformation[kLanguage].toString());
    std::vector<std::string> locales;
    voice->voice.GetLanguages(locales);
    const std::vector<int64_t> codes = NoteLanguagesFromLocales(locales);
    const juce::String key = BuildAnalyzerLanguageList(romajiMode, language, codes);
    SharedAnalyzer::Ptr acquired =
        analyzerPool->AcquireAnalyzer(key, Config::GetInstance().GetDictionaryDirectory().getFullPathName()).analyzer;
    if (acquired == nullptr) return false;
    // The analyser held until now goes back to the pool, which forgets it once unused.
    analyzer = std::move(acquired);
    analyzerPool->PurgeUnused();
    voiceLanguage = language;
    voiceLanguages = codes;
    if (std::find(codes.begin(), codes.end(), defaultNoteLanguage) == codes.end())
        defaultNoteLanguage = NoteLanguageFromVoiceLanguageId(language);
    return true;
}

bool NWSingerWrapper::SetVoice(juce::ValueTree newVoiceInformation) {
    analysedLengthKnown.store(false);
    voiceInformation = juce::ValueTree();
    voiceCheck.Cancel();
    if (onVoiceChanging) onVoiceChanging();
    singer->Finalize();
    voice = nullptr;

    const juce::String fileName = newVoiceInformation[kVoiceFileName].toString();
    const juce::String version = newVoiceInformation[kVoiceVersion].toString();
    const juce::String name = CommonUtilities::RemoveExtension(fileName);
    const juce::String libraryName = newVoiceInformation[kVoiceLibFileName].toString();
    const auto refuse = [this] {
        selectedVoices->Remove(trackId);
        return false;
    };
    // Names from a project file never lead outside the voices folder.
    if (!IsPlainFileName(fileName) || !IsPlainFileName(version) || !IsPlainFileName(name) ||
        (libraryName.isNotEmpty() && !IsPlainFileName(libraryName)))
        return refuse();

    const juce::File voicesFolder = Config::GetInstance().GetVoicesDirectory();
    if (voicesFolder == juce::File()) return refuse();
    const juce::File folder = voicesFolder.getChildFile(name).getChildFile(version);
    const juce::File voiceFile = folder.getChildFile(fileName);
    if (!voiceFile.existsAsFile()) return refuse();
    if (libraryName.isNotEmpty() && !folder.getChildFile(libraryName).existsAsFile()) return refuse();

    const juce::String activeAfter = newVoiceInformation[kActiveAfterThisVersion].toString();
    if (activeAfter.isNotEmpty() && CompareVersionStrings(activeAfter, kProgramVersion) > 0) return refuse();

    // Loading a voice runs its models: files that are not the ones the catalogue
    // describes are never loaded.
    const juce::File libraryFile = libraryName.isNotEmpty() ? folder.getChildFile(libraryName) : juce::File();
    if (!VerifiedDigestCache::Matches(voiceFile, newVoiceInformation[kVoiceHash].toString()) ||
        (libraryName.isNotEmpty() &&
         !VerifiedDigestCache::Matches(libraryFile, newVoiceInformation[kVoiceLibHash].toString()))) {
        voiceListeners.call([](VoiceListener& l) { l.VoiceHashCheckCompleted(false); });
        return refuse();
    }

    voice = voicePool
                ->AcquireVoice(voiceFile.getRelativePathFrom(voicesFolder), voiceFile.getFullPathName().toStdString(),
                               {folder.getFullPathName().toStdString()})
                .voice;
    if (voice == nullptr) return refuse();
    if (singer->Initialize(voice->voice) != 0) {
        voice = nullptr;
        return refuse();
    }
    {
        const juce::ScopedLock scopedLock(lock);
        singer->SetSamplingFrequency(sampleRate.load());
    }
    voiceInformation = newVoiceInformation.createCopy();
    if (!InitializeAnalyzer()) {
        // Without its analyser the voice is no use; the track is left able to load one again.
        singer->Finalize();
        voice = nullptr;
        analyzer = nullptr;
        voiceInformation = juce::ValueTree();
        return refuse();
    }
    selectedVoices->Set(trackId, voiceFile.getFullPathName());
    voiceCheck.Start(voiceFile, libraryFile, voiceInformation[kVoiceHash].toString(),
                     voiceInformation[kVoiceLibHash].toString());

    SetUpStyleMix(*singer, voiceInformation);

    for (const auto& [property, kind] : GlobalParameterIndices) {
        if (!globalParameters.hasProperty(property)) {
            globalParameters.setProperty(property, GetGlobalParameter(kind), nullptr);
        } else {
            const double value = globalParameters[property];
            if (value != GetGlobalParameter(kind) && SetGlobalParameterToEngine(kind, value) == 0)
                globalParameters.sendPropertyChangeMessage(property);
        }
    }

    synthPosition.store(0);
    const juce::ValueTree informationCopy = voiceInformation.createCopy();
    const juce::ValueTree emotionList = GetEmotionList();
    voiceListeners.call([&](VoiceListener& l) { l.VoiceChanged(informationCopy, emotionList); });
    return true;
}

void NWSingerWrapper::UnloadVoice() {
    singer->Finalize();
    voice = nullptr;
    selectedVoices->Remove(trackId);
    voiceInformation = juce::ValueTree();
    defaultTimings.clear();
    currentTimings.clear();
}
