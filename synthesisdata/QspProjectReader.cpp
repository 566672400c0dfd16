/*
 * Turns a project document into entries. The stream is parsed into an element tree, the tree's
 * units are indexed by group, and the cost of all groups is added up before the first is read.
 * Each Group then gives its attributes to a new entry, and its category decides how the units
 * found under its Id become a singer score, audio events or talk parts. The single-group functions
 * work on the same tree but search it directly. Units are passed as pointers into the tree, so the
 * root must live until reading ends.
 */
#include "synthesisdata/QspProjectReader.h"

#include <exception>
#include <sstream>
#include <unordered_map>

#include "synthesisdata/MarkerValues.h"
#include "synthesisdata/NWSynthesisDataManagerImpl.h"
#include "synthesisdata/ProjectNumbers.h"
#include "synthesisdata/QspDocument.h"
#include "synthesisdata/QspSingerReader.h"
#include "synthesisdata/QspUnitIndex.h"
#include "synthesisdata/ReadBudget.h"
#include "synthesisdata/SynthesisDataResult.h"
#include "synthesisdata/TalkMetadata.h"
#include "synthesisdata/XmlParser.h"

namespace nwsynthesisdata {

namespace {

// Decibels to a natural-log amplitude factor (ln 10 / 20) and semitones to a
// natural-log frequency ratio (ln 2 / 12).
constexpr double kDecibelsToLogAmplitude = 0.115129254649702;
constexpr double kSemitonesToLogFrequency = 0.05776226504666211;
// The emotion that takes the full weight when the weights of a cast add up to nothing.
constexpr char kNormalEmotion[] = "NORMAL";
// Groups may share a unit, which is then read once per group. Together they may
// read as many elements again as the project holds, no more: a small file that
// sends many groups to one large unit would otherwise multiply its work.
constexpr uint64_t kElementReadsPerElement = 2;
// Curve points of all singer tracks together (64 MB of values): twenty tracks
// of five minutes with every curve on a grid of ten ticks.
constexpr uint64_t kMostProjectCurvePoints = uint64_t{1} << 23;

// Adds up what reading every group will cost, before any group is read, and
// throws std::length_error when the project asks for more than it may.
void SpendOnGroups(const XmlData& groups, const QspUnitIndex& index) {
    // A project of 1000 elements may have 2000 read by its groups together.
    ReadBudget elements(index.GetElementCount() * kElementReadsPerElement,
                        "ReadQspProject() The groups read more units than the project holds.");
    ReadBudget curvePoints(kMostProjectCurvePoints, "ReadQspProject() The curves of the project are too long.");
    // Remembers the size of each unit, so that a unit named by many groups is walked once here
    // though its cost is charged for every group.
    std::unordered_map<const XmlData*, uint64_t> unitElements;
    const auto spendOn = [&](const XmlData& unit) {
        auto [counted, added] = unitElements.try_emplace(&unit, 0);
        if (added) counted->second = CountElements(unit);
        elements.Spend(counted->second);
    };
    for (const auto& group : groups.GetChildren()) {
        if (group->GetName() != "Group") continue;
        const std::string& category = group->getAttribute("Category");
        const QspUnitIndex::Units& units = index.Find(group->getAttribute("Id"));
        // Must match ReadGroupContent: a singer group reads its first unit only, the other two
        // categories read all their units. A change there has to be made here too, or the budget
        // no longer reflects the work.
        if (category == kQspSingerCategory && !units.empty()) {
            spendOn(*units.front());
            curvePoints.Spend(CountCurvePoints(*units.front()));
        } else if (category == kQspAudioCategory || category == kQspTalkCategory) {
            for (const XmlData* unit : units) spendOn(*unit);
        }
    }
}

double DoubleOrUnset(const XmlData& element, const char* name) {
    return HasAttribute(element, name) ? DoubleAttribute(element, name) : kUnsetValue;
}

std::string ChildrenAsText(const XmlData& element) {
    std::ostringstream text;
    for (const auto& child : element.GetChildren()) child->WriteText(text);
    return text.str();
}

// Knows two forms of phrase text. A Metadata element takes precedence and ends the search even
// when its conversion fails, which leaves both texts as they were.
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
    // Serves only as a sign that the second form is present; the texts themselves come from Base
    // and Edited, looked up in the whole unit.
    if (!FindElement(unit, "Metadata_EN")) return;
    if (const XmlData* base = FindElement(unit, "Base")) {
        const std::string text = ChildrenAsText(*base);
        // The base text stands in as the edited text until an Edited element replaces it below, so
        // this order matters.
        data.SetEditedText(text);
        data.SetBaseText(text);
    }
    if (const XmlData* edited = FindElement(unit, "Edited")) data.SetEditedText(ChildrenAsText(*edited));
}

// Sets only what the element states; an absent attribute leaves the field at kUnsetValue. Volume,
// tone and alpha are converted from the file's units to the stored ones.
void ReadDirection(const XmlData& direction, const std::string& castId, NWTalkerData& data) {
    // 20 dB becomes 2.302585, which is ln 10, an amplitude factor of 10.
    if (HasAttribute(direction, "Volume"))
        data.SetVolume(DoubleAttribute(direction, "Volume") * kDecibelsToLogAmplitude);
    if (HasAttribute(direction, "Speed")) data.SetSpeed(DoubleAttribute(direction, "Speed"));
    // 12 semitones become 0.693147, which is ln 2, one octave up.
    if (HasAttribute(direction, "Tone")) data.SetTone(DoubleAttribute(direction, "Tone") * kSemitonesToLogFrequency);
    // 0.6 in the file becomes (0.6 - 0.55) x 20 = 1, and 0.55 becomes 0.
    if (HasAttribute(direction, "Alpha"))
        data.SetAlpha((DoubleAttribute(direction, "Alpha") - kQspAlphaCentre) * kQspAlphaScale);
    if (HasAttribute(direction, "LogF0Scale")) data.SetLogF0Scale(DoubleAttribute(direction, "LogF0Scale"));
    std::vector<double> weights;
    std::vector<std::string> names;
    ReadTalkEmotions(castId, &direction, weights, names);
    // Without a component of this cast the emotion fields stay empty.
    if (!weights.empty() && !names.empty()) {
        data.SetEmotionWeights(weights);
        data.SetEmotionNames(names);
    }
}

void ReadPhonemes(const XmlData& phonemes, NWTalkerData& data) {
    // The four lists grow together, one value for each symbol, since the values are matched to the
    // symbols by position. A silence is put at both ends: phonemes "a", no Data, "b" give sil, a,
    // pau, b, sil, and an element without children gives sil, sil.
    std::vector<std::string> symbols{"sil"};
    std::vector<double> volumes{kUnsetValue};
    std::vector<double> speeds{kUnsetValue};
    std::vector<double> tones{kUnsetValue};
    for (const auto& child : phonemes.GetChildren()) {
        if (child->GetName() != "Phoneme") continue;
        // A Phoneme without Data stands for a pause and takes no values, even when it has them.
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
    // A unit's own cast wins over the group's. The choice matters for the emotions, whose
    // component names begin with the cast id.
    const std::string castId = HasAttribute(unit, "CastId") ? unit.getAttribute("CastId") : groupCastId;
    if (const XmlData* direction = FindElement(unit, "Direction")) ReadDirection(*direction, castId, data);
    if (const XmlData* phonemes = FindElement(unit, "Phonemes")) ReadPhonemes(*phonemes, data);
    return part;
}

void ReadAudioEvents(const QspUnitIndex::Units& units, std::vector<NWAudioEvent>& events) {
    for (const XmlData* unit : units) {
        // A unit without a StartTime begins at 0, since ParseStartTime gives 0 for text without a
        // colon.
        events.push_back({ParseStartTime(unit->getAttribute("StartTime")), unit->getAttribute("FilePath")});
    }
}

void ReadTalkParts(const QspUnitIndex::Units& units, const std::string& groupCastId, std::vector<NWTalkPart>& parts) {
    for (const XmlData* unit : units) parts.push_back(ReadTalkUnit(*unit, groupCastId));
}

// Fills the entry's content by its category; the kind follows the category.
uint64_t ReadGroupContent(const QspUnitIndex& index, const XmlData& group, NWSynthesisDataEntry& entry) {
    const std::string& category = group.getAttribute("Category");
    // Looks up by entry.id, so the caller must have set the id, and for talk tracks the castId,
    // before this call.
    const QspUnitIndex::Units& units = index.Find(entry.id);
    if (category == kQspSingerCategory) {
        entry.kind = kTrackKindSinger;
        // A singer track cannot do without a unit. The other two kinds may have none for their
        // group and then succeed with an empty list, as long as the index has units.
        if (units.empty()) return kSynthesisDataFailed;
        auto data = std::make_unique<NWSingerData>();
        // Reads into a separate object that the entry receives only on success, so a failed unit
        // leaves no half-filled singer data behind.
        const uint64_t result = ReadSingerUnit(*units.front(), *data);
        if (result != kSynthesisDataSuccess) return result;
        entry.singerData = std::move(data);
    } else if (category == kQspAudioCategory) {
        entry.kind = kTrackKindAudio;
        if (!index.HasUnits()) return kSynthesisDataFailed;
        ReadAudioEvents(units, entry.audioEvents);
    } else if (category == kQspTalkCategory) {
        entry.kind = kTrackKindTalk;
        if (!index.HasUnits()) return kSynthesisDataFailed;
        ReadTalkParts(units, entry.castId, entry.talkParts);
    }
    // A category other than these three also ends here: the entry is kept with its default kind
    // and no content.
    return kSynthesisDataSuccess;
}

// The units of one group in document order, without an index: for a single lookup.
QspUnitIndex::Units UnitsOfGroup(const XmlData& units, const std::string& id) {
    QspUnitIndex::Units found;
    for (const auto& unit : units.GetChildren()) {
        if (unit->GetName() == "Unit" && unit->getAttribute("Group") == id) found.push_back(unit.get());
    }
    return found;
}

}  // namespace

std::unique_ptr<XmlData> ParseXmlDocument(IInputStream& stream) {
    try {
        // Only parsing is inside the try, so number errors met later, while the tree is read,
        // still reach the caller as exceptions.
        return XmlParser().Parse(stream);
    } catch (const std::exception&) {
        return nullptr;
    }
}

uint64_t ReadQspProject(NWSynthesisDataManagerImpl& manager, IInputStream& stream) {
    // Cleared before parsing, so a stream that is no document leaves an empty list rather than the
    // previous project.
    manager.Clear();
    const std::unique_ptr<XmlData> root = ParseXmlDocument(stream);
    if (!root) return kSynthesisDataFailed;
    if (const XmlData* setting = FindElement(*root, "SoundSetting");
        setting && HasAttribute(*setting, "MasterVolume")) {
        manager.masterVolume = DoubleAttribute(*setting, "MasterVolume");
    }
    const XmlData* groups = FindElement(*root, "Groups");
    // A document without groups is valid and gives no entries; the master volume has been taken
    // over by then.
    if (!groups) return kSynthesisDataSuccess;
    // Declared after root and so destroyed before it, which keeps its pointers into the tree
    // valid.
    const QspUnitIndex index(*root);
    // Has to run before the loop: a project over its budget then throws while the list is still
    // empty.
    SpendOnGroups(*groups, index);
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
        const uint64_t result = ReadGroupContent(index, *group, entry);
        // The entry is dropped here because it joins the list only after its content was read.
        if (result != kSynthesisDataSuccess) return result;
        manager.entries.push_back(std::move(entry));
    }
    return kSynthesisDataSuccess;
}

uint64_t ReadAudioUnits(const XmlData& root, const std::string& id, std::vector<NWAudioEvent>& events) {
    const XmlData* units = FindElement(root, "Units");
    if (!units) return kSynthesisDataFailed;
    // Appends to events and succeeds even when no unit names the group.
    ReadAudioEvents(UnitsOfGroup(*units, id), events);
    return kSynthesisDataSuccess;
}

uint64_t ReadTalkUnits(const XmlData& root, const std::string& id, const std::string& groupCastId,
                       std::vector<NWTalkPart>& parts) {
    const XmlData* units = FindElement(root, "Units");
    if (!units) return kSynthesisDataFailed;
    ReadTalkParts(UnitsOfGroup(*units, id), groupCastId, parts);
    return kSynthesisDataSuccess;
}

// Appends to both lists and then scales all they hold, so the caller should pass them empty.
uint64_t ReadTalkEmotions(const std::string& castId, const XmlData* direction, std::vector<double>& weights,
                          std::vector<std::string>& names) {
    if (!direction) return kSynthesisDataFailed;
    // For cast "X" a component "X_NORMAL" gives the name "NORMAL"; components of other casts are
    // passed over.
    const std::string prefix = castId + "_";
    double sum = 0;
    for (const auto& child : direction->GetChildren()) {
        if (child->GetName() != "Component") continue;
        const std::string& name = child->getAttribute("Name");
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        // A component without a value still adds its name, with weight 0, so names and weights
        // stay parallel.
        const double value = HasAttribute(*child, "Value") ? DoubleAttribute(*child, "Value") : 0.0;
        names.push_back(name.substr(prefix.size()));
        weights.push_back(value);
        sum += value;
    }
    // Weights 1 and 3 have the sum 4 and become 0.25 and 0.75. A sum of 0 or less cannot serve as
    // a divisor here and takes the other branch.
    if (sum > 0) {
        for (double& weight : weights) weight /= sum;
    } else if (!weights.empty()) {
        weights.assign(weights.size(), 0.0);
        // The first emotion gets the full weight unless a NORMAL is found: for names A, NORMAL the
        // weights go from 1, 0 to 0, 1.
        weights[0] = 1.0;
        for (size_t i = 0; i < names.size(); ++i) {
            if (names[i] != kNormalEmotion) continue;
            weights[i] = 1.0;
            // When NORMAL is itself the first name, clearing weights[0] would wipe out the 1 just
            // set.
            if (i != 0) weights[0] = 0.0;
            break;
        }
    }
    return kSynthesisDataSuccess;
}

}  // namespace nwsynthesisdata
