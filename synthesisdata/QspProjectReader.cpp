#include "synthesisdata/QspProjectReader.h"

#include <exception>
#include <sstream>

#include "synthesisdata/MarkerValues.h"
#include "synthesisdata/NWSynthesisDataManagerImpl.h"
#include "synthesisdata/ProjectNumbers.h"
#include "synthesisdata/QspDocument.h"
#include "synthesisdata/QspSingerReader.h"
#include "synthesisdata/SynthesisDataResult.h"
#include "synthesisdata/TalkMetadata.h"
#include "synthesisdata/XmlParser.h"

namespace nwsynthesisdata {

namespace {

// Decibels to a natural-log amplitude factor (ln 10 / 20) and semitones to a
// natural-log frequency ratio (ln 2 / 12).
constexpr double kDecibelsToLogAmplitude = 0.115129254649702;
constexpr double kSemitonesToLogFrequency = 0.05776226504666211;
constexpr char kNormalEmotion[] = "NORMAL";

double DoubleOrUnset(const XmlData& element, const char* name) {
    return HasAttribute(element, name) ? DoubleAttribute(element, name) : kUnsetValue;
}

std::string ChildrenAsText(const XmlData& element) {
    std::ostringstream text;
    for (const auto& child : element.GetChildren()) child->WriteText(text);
    return text.str();
}

void ReadPhraseTexts(const XmlData& unit, NWTalkerData& data) {
    if (const XmlData* meta = FindElement(unit, "Metadata")) {
        std::string edited;
        std::string base;
        if (ConvertTalkMetadata(meta->GetText(), edited, base) == 0) {
            data.SetEditedText(edited);
            data.SetBaseText(base);
        }
        return;
    }
    if (!FindElement(unit, "Metadata_EN")) return;
    if (const XmlData* base = FindElement(unit, "Base")) {
        const std::string text = ChildrenAsText(*base);
        data.SetEditedText(text);
        data.SetBaseText(text);
    }
    if (const XmlData* edited = FindElement(unit, "Edited")) data.SetEditedText(ChildrenAsText(*edited));
}

void ReadDirection(const XmlData& direction, const std::string& castId, NWTalkerData& data) {
    if (HasAttribute(direction, "Volume"))
        data.SetVolume(DoubleAttribute(direction, "Volume") * kDecibelsToLogAmplitude);
    if (HasAttribute(direction, "Speed")) data.SetSpeed(DoubleAttribute(direction, "Speed"));
    if (HasAttribute(direction, "Tone")) data.SetTone(DoubleAttribute(direction, "Tone") * kSemitonesToLogFrequency);
    if (HasAttribute(direction, "Alpha"))
        data.SetAlpha((DoubleAttribute(direction, "Alpha") - kQspAlphaCentre) * kQspAlphaScale);
    if (HasAttribute(direction, "LogF0Scale")) data.SetLogF0Scale(DoubleAttribute(direction, "LogF0Scale"));
    std::vector<double> weights;
    std::vector<std::string> names;
    ReadTalkEmotions(castId, &direction, weights, names);
    if (!weights.empty() && !names.empty()) {
        data.SetEmotionWeights(weights);
        data.SetEmotionNames(names);
    }
}

void ReadPhonemes(const XmlData& phonemes, NWTalkerData& data) {
    std::vector<std::string> symbols{"sil"};
    std::vector<double> volumes{kUnsetValue};
    std::vector<double> speeds{kUnsetValue};
    std::vector<double> tones{kUnsetValue};
    for (const auto& child : phonemes.GetChildren()) {
        if (child->GetName() != "Phoneme") continue;
        if (HasAttribute(*child, "Data")) {
            symbols.push_back(child->getAttribute("Data"));
            volumes.push_back(DoubleOrUnset(*child, "Volume"));
            speeds.push_back(DoubleOrUnset(*child, "Speed"));
            tones.push_back(DoubleOrUnset(*child, "Tone"));
        } else {
            symbols.push_back("pau");
            volumes.push_back(kUnsetValue);
            speeds.push_back(kUnsetValue);
            tones.push_back(kUnsetValue);
        }
    }
    symbols.push_back("sil");
    volumes.push_back(kUnsetValue);
    speeds.push_back(kUnsetValue);
    tones.push_back(kUnsetValue);
    data.SetPhonemes(symbols);
    data.SetPhonemeValues(NWTalkerData::kPhonemeVolumes, volumes);
    data.SetPhonemeValues(NWTalkerData::kPhonemeSpeeds, speeds);
    data.SetPhonemeValues(NWTalkerData::kPhonemeTones, tones);
}

NWTalkPart ReadTalkUnit(const XmlData& unit, const std::string& groupCastId) {
    NWTalkPart part;
    part.data = std::make_unique<NWTalkerData>();
    NWTalkerData& data = *part.data;
    part.startTime = ParseStartTime(unit.getAttribute("StartTime"));
    data.SetText(unit.getAttribute("Text"));
    ReadPhraseTexts(unit, data);
    const std::string castId = HasAttribute(unit, "CastId") ? unit.getAttribute("CastId") : groupCastId;
    if (const XmlData* direction = FindElement(unit, "Direction")) ReadDirection(*direction, castId, data);
    if (const XmlData* phonemes = FindElement(unit, "Phonemes")) ReadPhonemes(*phonemes, data);
    return part;
}

// Fills the entry's content by its category; the kind follows the category.
uint64_t ReadGroupContent(const XmlData& root, const XmlData& group, NWSynthesisDataEntry& entry) {
    const std::string& category = group.getAttribute("Category");
    if (category == kQspSingerCategory) {
        entry.kind = kTrackKindSinger;
        const XmlData* unit = FindUnitByGroup(root, entry.id);
        if (!unit) return kSynthesisDataFailed;
        auto data = std::make_unique<NWSingerData>();
        const uint64_t result = ReadSingerUnit(*unit, *data);
        if (result != kSynthesisDataSuccess) return result;
        entry.singerData = std::move(data);
    } else if (category == kQspAudioCategory) {
        entry.kind = kTrackKindAudio;
        return ReadAudioUnits(root, entry.id, entry.audioEvents);
    } else if (category == kQspTalkCategory) {
        entry.kind = kTrackKindTalk;
        return ReadTalkUnits(root, entry.id, entry.castId, entry.talkParts);
    }
    return kSynthesisDataSuccess;
}

}  // namespace

std::unique_ptr<XmlData> ParseXmlDocument(IInputStream& stream) {
    try {
        return XmlParser().Parse(stream);
    } catch (const std::exception&) {
        return nullptr;
    }
}

uint64_t ReadQspProject(NWSynthesisDataManagerImpl& manager, IInputStream& stream) {
    manager.Clear();
    const std::unique_ptr<XmlData> root = ParseXmlDocument(stream);
    if (!root) return kSynthesisDataFailed;
    if (const XmlData* setting = FindElement(*root, "SoundSetting");
        setting && HasAttribute(*setting, "MasterVolume")) {
        manager.masterVolume = DoubleAttribute(*setting, "MasterVolume");
    }
    const XmlData* groups = FindElement(*root, "Groups");
    if (!groups) return kSynthesisDataSuccess;
    for (const auto& group : groups->GetChildren()) {
        if (group->GetName() != "Group") continue;
        NWSynthesisDataEntry entry;
        entry.id = group->getAttribute("Id");
        entry.trackInfo.name = group->getAttribute("Name");
        if (HasAttribute(*group, "Volume")) entry.trackInfo.volume = DoubleAttribute(*group, "Volume");
        if (HasAttribute(*group, "Pan")) entry.trackInfo.pan = DoubleAttribute(*group, "Pan");
        entry.trackInfo.solo = IsTrueFlag(group->getAttribute("IsSolo"));
        entry.trackInfo.mute = IsTrueFlag(group->getAttribute("IsMuted"));
        entry.castId = group->getAttribute("CastId");
        entry.language = group->getAttribute("Language");
        entry.snapshot = group->getAttribute("SnapShot");
        const uint64_t result = ReadGroupContent(*root, *group, entry);
        if (result != kSynthesisDataSuccess) return result;
        manager.entries.push_back(std::move(entry));
    }
    return kSynthesisDataSuccess;
}

uint64_t ReadAudioUnits(const XmlData& root, const std::string& id, std::vector<NWAudioEvent>& events) {
    const XmlData* units = FindElement(root, "Units");
    if (!units) return kSynthesisDataFailed;
    for (const auto& unit : units->GetChildren()) {
        if (unit->GetName() != "Unit" || unit->getAttribute("Group") != id) continue;
        events.push_back({ParseStartTime(unit->getAttribute("StartTime")), unit->getAttribute("FilePath")});
    }
    return kSynthesisDataSuccess;
}

uint64_t ReadTalkUnits(const XmlData& root, const std::string& id, const std::string& groupCastId,
                       std::vector<NWTalkPart>& parts) {
    const XmlData* units = FindElement(root, "Units");
    if (!units) return kSynthesisDataFailed;
    for (const auto& unit : units->GetChildren()) {
        if (unit->GetName() != "Unit" || unit->getAttribute("Group") != id) continue;
        parts.push_back(ReadTalkUnit(*unit, groupCastId));
    }
    return kSynthesisDataSuccess;
}

uint64_t ReadTalkEmotions(const std::string& castId, const XmlData* direction, std::vector<double>& weights,
                          std::vector<std::string>& names) {
    if (!direction) return kSynthesisDataFailed;
    const std::string prefix = castId + "_";
    double sum = 0;
    for (const auto& child : direction->GetChildren()) {
        if (child->GetName() != "Component") continue;
        const std::string& name = child->getAttribute("Name");
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const double value = HasAttribute(*child, "Value") ? DoubleAttribute(*child, "Value") : 0.0;
        names.push_back(name.substr(prefix.size()));
        weights.push_back(value);
        sum += value;
    }
    if (sum > 0) {
        for (double& weight : weights) weight /= sum;
    } else if (!weights.empty()) {
        weights.assign(weights.size(), 0.0);
        weights[0] = 1.0;
        for (size_t i = 0; i < names.size(); ++i) {
            if (names[i] != kNormalEmotion) continue;
            weights[i] = 1.0;
            if (i != 0) weights[0] = 0.0;
            break;
        }
    }
    return kSynthesisDataSuccess;
}

}  // namespace nwsynthesisdata
