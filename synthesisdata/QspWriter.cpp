/*
 * Turns the manager's entries into project XML, either a Scenario with the singer and audio
 * entries or a Definition with a single entry. An entry yields its units and a group, and both
 * carry its id so that they can be matched. A singer unit gets its song from a copy of the score,
 * whose notes pass through a writer that merges ties, and from the parameter curves, which become
 * runs of equal points. The whole tree is built before the first byte goes to the stream, so an
 * error code from a save means that nothing was written.
 */
#include "synthesisdata/QspWriter.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/api/NWScore.h"

#include "synthesisdata/LanguageCodes.h"
#include "synthesisdata/MarkerValues.h"
#include "synthesisdata/NWSynthesisDataManagerImpl.h"
#include "synthesisdata/ProjectNumbers.h"
#include "synthesisdata/QspDocument.h"
#include "synthesisdata/ScoreCodes.h"
#include "synthesisdata/SynthesisDataResult.h"

namespace nwsynthesisdata {

namespace {

constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
constexpr char kScenarioCode[] = "7251BC4B6168E7B2992FA620BD3E1E77";
constexpr char kRhythm[] = "4/4";
// Beyond this a start time no longer has exact whole hours and minutes.
constexpr double kLargestStartTime = 1e12;

std::unique_ptr<XmlData> Element(const char* name) {
    return std::make_unique<XmlData>(name, "");
}

const char* Flag(bool value) {
    return value ? "true" : "false";
}

// The comparison is exact: only the marker itself counts as unset, while 0 or a NaN goes through
// as a value.
bool IsSet(double value) {
    return value != kUnsetValue;
}

// Adds in list order and stops at the first attribute refused. Those added before it stay on the
// element, which AppendUnits and AppendGroup then discard.
uint64_t AddAttributes(XmlData& element, std::initializer_list<std::pair<const char*, std::string>> attributes) {
    for (const auto& [name, value] : attributes) {
        if (!element.addAttribute(name, value)) return kSynthesisDataWriteStepFailed;
    }
    return kSynthesisDataSuccess;
}

// Marks keep the order of the score; nothing is sorted or merged here.
std::unique_ptr<XmlData> BuildTempo(const NWImportScore& score) {
    auto tempo = Element("Tempo");
    for (const NWImportTempoMark& mark : score.tempoMarks) {
        auto sound = Element("Sound");
        sound->addAttribute("Clock", std::to_string(mark.position));
        sound->addAttribute("Tempo", FormatFixed6(mark.tempo));
        tempo->addChild(std::move(sound));
    }
    return tempo;
}

std::unique_ptr<XmlData> BuildBeat(const NWImportScore& score) {
    auto beat = Element("Beat");
    for (const NWImportBeatMark& mark : score.beatMarks) {
        auto time = Element("Time");
        time->addAttribute("Clock", std::to_string(mark.position));
        time->addAttribute("Beats", std::to_string(mark.beats));
        time->addAttribute("BeatType", std::to_string(mark.beatType));
        beat->addChild(std::move(time));
    }
    return beat;
}

// Writes the song-wide settings as attributes of Score. An unset one gets no attribute at all.
void AddGlobals(XmlData& element, const NWSingerData& data) {
    // An alpha of 0 is written as kQspAlphaCentre, and each kQspAlphaScale of alpha moves the
    // written number by 1.
    if (IsSet(data.GetAlpha()))
        element.addAttribute("Alpha", FormatFixed6(data.GetAlpha() / kQspAlphaScale + kQspAlphaCentre));
    if (IsSet(data.GetHusky())) element.addAttribute("Husky", FormatFixed6(data.GetHusky()));
    if (IsSet(data.GetTune())) element.addAttribute("PitchTune", FormatFixed6(data.GetTune()));
    if (IsSet(data.GetPitchShift())) {
        // The shift is the natural logarithm of a ratio to the reference: 0 writes the reference
        // itself, 0.693147 about twice that.
        element.addAttribute("PitchShift",
                             FormatFixed6(std::exp(std::log(kQspPitchShiftReference) + data.GetPitchShift())));
    }
    if (IsSet(data.GetVibratoAmplitude())) {
        element.addAttribute("VibAmp", FormatFixed6(data.GetVibratoAmplitude()));
        // Only an amplitude of exactly 0 adds this attribute; any other amplitude is written
        // without it.
        if (data.GetVibratoAmplitude() == 0.0) element.addAttribute("Vibrato", "false");
    }
    if (IsSet(data.GetVibratoFrequency())) element.addAttribute("VibFrq", FormatFixed6(data.GetVibratoFrequency()));
    std::vector<double> emotion;
    data.GetEmotion(emotion);
    // Fewer than two values are left out altogether; three become Emotion0, Emotion1 and Emotion2
    // in vector order.
    if (emotion.size() >= 2) {
        for (size_t i = 0; i < emotion.size(); ++i) {
            element.addAttribute("Emotion" + std::to_string(i), FormatFixed6(emotion[i]));
        }
    }
}

// Joins the notes of a tied chain into one Note and gathers lyrics, phonetic
// parts and slurs between written notes. A chain left open (by a new chain, a
// rest, another note number or the end of the score) is written as it stands
// rather than swallowing the notes after it.
class NoteWriter {
public:
    // Only a reference is kept, so the Score element must outlive the writer.
    explicit NoteWriter(XmlData& score) : score_(score) {}

    // Expects the notes in score order, since a chain is built from successive calls. A start note
    // of 480 at clock 960 and a stop note of 480 come out as one Note with Clock 960 and Duration
    // 960.
    void Add(const NWImportScoreNote& note) {
        // A rest returns before its own lyric and slur are looked at, so they reach no
        // neighbouring note.
        if (note.rest) {
            CloseOpenChain();
            return;
        }
        // Both closings must come before the lyric and slur are gathered. Writing the old chain
        // uses up what was gathered, so gathering first would give this note's lyric to the chain
        // before it.
        if (chainOpen_ && note.noteNumber != chainLast_.noteNumber) CloseOpenChain();
        if (note.tie == kMarkStart) CloseOpenChain();
        GatherLyric(note.lyric);
        // Starts and stops are netted over a chain: a slur that starts and stops within it sums to
        // 0 and leaves no mark.
        if (note.slur == kMarkStart) ++slurs_;
        if (note.slur == kMarkStop) --slurs_;
        if (note.tie == kMarkStart) {
            chainOpen_ = true;
            chainStart_ = note.position;
            chainDuration_ = note.duration;
            chainLast_ = note;
        } else if (chainOpen_ && note.tie != kMarkStop) {
            // Any tie value other than start and stop extends the open chain. Durations are summed
            // without comparing positions.
            chainDuration_ += note.duration;
            chainLast_ = note;
        } else if (chainOpen_) {
            chainOpen_ = false;
            // The chain supplies clock and length, while the closing note supplies breath, accent,
            // language and the other flags.
            WriteNote(note, chainStart_, chainDuration_ + note.duration);
        } else {
            // A stop with no chain open ends up here too and is written as a note of its own.
            WriteNote(note, note.position, note.duration);
        }
    }

    // Does nothing when no chain is open, so callers need not check. It must also be called once
    // after the last note, or a chain still open there would be lost.
    void CloseOpenChain() {
        if (!chainOpen_) return;
        chainOpen_ = false;
        WriteNote(chainLast_, chainStart_, chainDuration_);
    }

private:
    // Splits text such as "la[l a]" into the lyric "la" and the phonetic part "l a". In a chain
    // the lyrics are joined directly and the phonetic parts with commas: "ka[k]" and "a[a]" give
    // "kaa" and "k,a". Text after the closing bracket is dropped.
    void GatherLyric(const std::string& lyric) {
        const size_t open = lyric.find('[');
        if (open == std::string::npos) {
            lyrics_ += lyric;
            return;
        }
        lyrics_ += lyric.substr(0, open);
        const size_t close = lyric.find(']', open + 1);
        // Without a closing bracket only the text before the opening one is kept.
        if (close == std::string::npos) return;
        if (!phonetics_.empty()) phonetics_ += ',';
        phonetics_ += lyric.substr(open + 1, close - open - 1);
    }

    // Clock and duration are passed separately because for a chain they differ from the note's
    // own. The lyric, phonetics and slurs come from the gathered members, which are emptied here
    // for the next note.
    void WriteNote(const NWImportScoreNote& note, uint64_t clock, uint64_t duration) {
        auto element = Element("Note");
        element->addAttribute("Clock", std::to_string(clock));
        element->addAttribute("Lyric", lyrics_);
        element->addAttribute("Duration", std::to_string(duration));
        // With 12 semitones to the octave, note number 61 becomes step 1 of octave 5.
        element->addAttribute("PitchStep", std::to_string(note.noteNumber % kSemitonesPerOctave));
        element->addAttribute("PitchOctave", std::to_string(note.noteNumber / kSemitonesPerOctave));
        if (note.breath) element->addAttribute("Breath", "true");
        if (note.accent) element->addAttribute("Accent", "true");
        if (note.staccato) element->addAttribute("Staccato", "true");
        if (slurs_ > 0) element->addAttribute("SlurStart", "true");
        if (slurs_ < 0) element->addAttribute("SlurStop", "true");
        slurs_ = 0;
        if (note.syllabic == kSyllableFirst) element->addAttribute("Syllabic", "1");
        if (note.syllabic == kSyllableMiddle) element->addAttribute("Syllabic", "2");
        if (note.syllabic == kSyllableLast) element->addAttribute("Syllabic", "3");
        // Language 0 writes no attribute, while a number above kQspLastNoteLanguage writes an
        // empty one. Only numbers up to that bound reach the cast and the lookup.
        if (note.language != 0) {
            const bool known = note.language <= kQspLastNoteLanguage;
            element->addAttribute("Language", known ? GetLanguageCode(static_cast<int32_t>(note.language)) : "");
        }
        if (!phonetics_.empty()) element->addAttribute("Phonetic", phonetics_);
        lyrics_.clear();
        phonetics_.clear();
        score_.addChild(std::move(element));
    }

    XmlData& score_;
    bool chainOpen_ = false;
    uint64_t chainStart_ = 0;
    uint64_t chainDuration_ = 0;
    // The latest note of the open chain: its number decides whether the next note still fits, and
    // its flags are used when the chain closes without a stop.
    NWImportScoreNote chainLast_;
    // Slur starts minus slur stops since the last written Note; the sign picks SlurStart or
    // SlurStop.
    int64_t slurs_ = 0;
    std::string lyrics_;
    std::string phonetics_;
};

// The globals become attributes of Score; its children are all keys, then all dynamics, then the
// notes, so clocks rise only within each kind.
std::unique_ptr<XmlData> BuildScore(const NWImportScore& score, const NWSingerData& data) {
    auto element = Element("Score");
    AddGlobals(*element, data);
    for (const NWImportKeyMark& mark : score.keyMarks) {
        auto key = Element("Key");
        key->addAttribute("Clock", std::to_string(mark.position));
        key->addAttribute("Mode", std::to_string(mark.mode));
        key->addAttribute("Fifths", std::to_string(mark.fifths));
        element->addChild(std::move(key));
    }
    for (const NWImportTypedMark& mark : score.dynamicsMarks) {
        auto dynamics = Element("Dynamics");
        dynamics->addAttribute("Clock", std::to_string(mark.position));
        dynamics->addAttribute("Value", std::to_string(mark.type));
        element->addChild(std::move(dynamics));
    }
    NoteWriter notes(*element);
    for (const NWImportScoreNote& note : score.notes) notes.Add(note);
    notes.CloseOpenChain();
    return element;
}

// Adds one child per non-empty curve, in table order. On failure the curves already added stay in
// parameter, which WriteSong then drops.
uint64_t BuildParameter(const NWSingerData& data, XmlData& parameter) {
    for (const QspCurveElement& curveElement : kQspCurveElements) {
        std::vector<double> curve;
        const uint64_t result = data.GetParameter(curveElement.type, curve);
        if (result != kSynthesisDataSuccess) return result;
        if (curve.empty()) continue;
        auto element = Element(curveElement.name);
        // Length is what preserves unset points at the end of a curve, because no run is written
        // for them.
        element->addAttribute("Length", std::to_string(curve.size()));
        // Alpha points are kept relative to the global alpha; the markers stay markers.
        const double alpha = data.GetAlpha();
        // With a global alpha of 0.5 a point of 0.75 is written as 0.25. The curve is a local
        // vector, so the shift never reaches the singer data. It has to happen before the runs are
        // formed, since they take their values from it.
        if (curveElement.type == NWSingerData::kAlphaParameter && IsSet(alpha) && alpha != 0.0) {
            for (double& point : curve) {
                if (point != kUnsetValue && point != kNoDataValue) point -= alpha;
            }
        }
        const uint64_t written = WriteCurveRuns(element.get(), curve);
        if (written != kSynthesisDataSuccess) return written;
        parameter.addChild(std::move(element));
    }
    return kSynthesisDataSuccess;
}

// A no-data run differs by its element name and has no text. Index and Repeat are written only
// where they say more than the defaults: directly after the previous run, and a single point.
void WriteRun(XmlData& element, double value, uint64_t start, uint64_t count, uint64_t lastEnd) {
    const bool noData = value == kNoDataValue;
    auto run = std::make_unique<XmlData>(noData ? "NoData" : "Data", noData ? "" : FormatFixed16(value));
    if (start != lastEnd) run->addAttribute("Index", std::to_string(start));
    if (count >= 2) run->addAttribute("Repeat", std::to_string(count));
    element.addChild(std::move(run));
}

std::unique_ptr<XmlData> BuildSoundSetting(const NWSynthesisDataManagerImpl& manager) {
    auto setting = Element("SoundSetting");
    // The rhythm is this constant whatever beat marks the scores hold.
    setting->addAttribute("Rhythm", kRhythm);
    setting->addAttribute("MasterVolume", FormatFixed16(manager.masterVolume));
    return setting;
}

// The units of one entry: one per audio event, one for a singer track.
uint64_t AppendUnits(XmlData& units, const NWSynthesisDataEntry& entry) {
    // A kind other than audio and singer adds no unit and still succeeds, as does an audio entry
    // without events.
    if (entry.kind == kTrackKindAudio) {
        for (uint64_t i = 0; i < entry.audioEvents.size(); ++i) {
            auto unit = Element("Unit");
            const uint64_t result = WriteAudioUnit(unit.get(), entry, i);
            if (result != kSynthesisDataSuccess) return result;
            units.addChild(std::move(unit));
        }
    } else if (entry.kind == kTrackKindSinger) {
        auto unit = Element("Unit");
        const uint64_t result = WriteSingerUnit(unit.get(), entry);
        if (result != kSynthesisDataSuccess) return result;
        units.addChild(std::move(unit));
    }
    return kSynthesisDataSuccess;
}

uint64_t AppendGroup(XmlData& groups, const NWSynthesisDataEntry& entry) {
    auto group = Element("Group");
    const uint64_t result = WriteGroup(group.get(), entry);
    if (result != kSynthesisDataSuccess) return result;
    groups.addChild(std::move(group));
    return kSynthesisDataSuccess;
}

void WriteDocument(std::ostream& stream, XmlData& root) {
    stream << kDeclaration;
    root.WriteText(stream);
}

}  // namespace

// Singer and audio entries are saved, others are skipped. Units and groups are filled in two
// passes under the same filter, so both lists follow the entry order and every unit has its group.
uint64_t SaveQspProject(const NWSynthesisDataManagerImpl& manager, std::ostream& stream) {
    auto units = Element("Units");
    auto groups = Element("Groups");
    for (const NWSynthesisDataEntry& entry : manager.entries) {
        if (entry.kind != kTrackKindSinger && entry.kind != kTrackKindAudio) continue;
        uint64_t result = AppendUnits(*units, entry);
        if (result != kSynthesisDataSuccess) return result;
    }
    for (const NWSynthesisDataEntry& entry : manager.entries) {
        if (entry.kind != kTrackKindSinger && entry.kind != kTrackKindAudio) continue;
        uint64_t result = AppendGroup(*groups, entry);
        if (result != kSynthesisDataSuccess) return result;
    }
    auto scene = Element("Scene");
    scene->addAttribute("Id", "");
    scene->addChild(std::move(units));
    scene->addChild(std::move(groups));
    scene->addChild(BuildSoundSetting(manager));
    auto sequence = Element("Sequence");
    sequence->addAttribute("Id", "");
    sequence->addChild(std::move(scene));
    auto scenario = Element("Scenario");
    scenario->addAttribute("Code", kScenarioCode);
    scenario->addChild(std::move(sequence));
    WriteDocument(stream, *scenario);
    return kSynthesisDataSuccess;
}

// Saves one entry under a Definition root. A talk entry, which a project save skips, gets a group
// here but no unit.
uint64_t SaveQspTrack(const NWSynthesisDataManagerImpl& manager, std::ostream& stream, uint64_t index) {
    if (index >= manager.entries.size()) return kSynthesisDataIndexOutOfRange;
    const NWSynthesisDataEntry& entry = manager.entries[index];
    // An empty entry counts as success and leaves the stream untouched, without even the XML
    // declaration.
    if (entry.kind == kTrackKindNone) return kSynthesisDataSuccess;
    auto units = Element("Units");
    uint64_t result = AppendUnits(*units, entry);
    if (result != kSynthesisDataSuccess) return result;
    auto groups = Element("Groups");
    result = AppendGroup(*groups, entry);
    if (result != kSynthesisDataSuccess) return result;
    auto definition = Element("Definition");
    definition->addAttribute("Id", "");
    definition->addChild(std::move(units));
    definition->addChild(std::move(groups));
    definition->addChild(BuildSoundSetting(manager));
    WriteDocument(stream, *definition);
    return kSynthesisDataSuccess;
}

// A kind that is not singer, talk or audio gets no Category attribute rather than an empty one;
// likewise SnapShot is written only when there is one.
uint64_t WriteGroup(XmlData* element, const NWSynthesisDataEntry& entry) {
    if (!element) return kSynthesisDataFailed;
    const char* category = entry.kind == kTrackKindSinger  ? kQspSingerCategory
                           : entry.kind == kTrackKindTalk  ? kQspTalkCategory
                           : entry.kind == kTrackKindAudio ? kQspAudioCategory
                                                           : nullptr;
    if (!element->addAttribute("Id", entry.id)) return kSynthesisDataWriteStepFailed;
    if (category && !element->addAttribute("Category", category)) return kSynthesisDataWriteStepFailed;
    uint64_t result = AddAttributes(*element, {
                                                  {"Name", entry.trackInfo.name},
                                                  {"Volume", FormatFixed16(entry.trackInfo.volume)},
                                                  {"Pan", FormatFixed16(entry.trackInfo.pan)},
                                                  {"IsSolo", Flag(entry.trackInfo.solo)},
                                                  {"IsMuted", Flag(entry.trackInfo.mute)},
                                                  {"CastId", entry.castId},
                                                  {"Language", entry.language},
                                              });
    if (result != kSynthesisDataSuccess) return result;
    if (!entry.snapshot.empty() && !element->addAttribute("SnapShot", entry.snapshot)) {
        return kSynthesisDataWriteStepFailed;
    }
    return kSynthesisDataSuccess;
}

uint64_t WriteAudioUnit(XmlData* element, const NWSynthesisDataEntry& entry, uint64_t eventIndex) {
    if (!element || eventIndex >= entry.audioEvents.size()) return kSynthesisDataFailed;
    const NWAudioEvent& event = entry.audioEvents[eventIndex];
    // Written as a negated comparison so that NaN is refused as well: every comparison with NaN is
    // false. Infinities and negative times of that size fail too.
    if (!(std::fabs(event.startTime) < kLargestStartTime)) return kSynthesisDataFailed;
    return AddAttributes(*element, {
                                       {"Category", kQspAudioCategory},
                                       {"Group", entry.id},
                                       {"StartTime", FormatStartTime(event.startTime)},
                                       {"CastId", entry.castId},
                                       {"Language", entry.language},
                                       {"FilePath", event.path},
                                   });
}

// The common attributes come first, and for an entry that is no singer they are all that is
// written, with success. A singer entry without singer data fails after they were added, so the
// element must not be used then.
uint64_t WriteSingerUnit(XmlData* element, const NWSynthesisDataEntry& entry) {
    if (!element) return kSynthesisDataFailed;
    uint64_t result = AddAttributes(*element, {
                                                  {"Group", entry.id},
                                                  {"StartTime", "00:00:00"},
                                                  {"CastId", entry.castId},
                                                  {"Language", entry.language},
                                              });
    if (result != kSynthesisDataSuccess) return result;
    if (entry.kind != kTrackKindSinger) return kSynthesisDataSuccess;
    if (!entry.singerData) return kSynthesisDataNoSingerData;
    if (!element->addAttribute("Category", kQspSingerCategory)) return kSynthesisDataWriteStepFailed;
    NWImportScore score;
    entry.singerData->GetScore().CopyTo(score);
    return WriteSong(*element, score, *entry.singerData);
}

// The song is attached to the unit only once its curves are complete, so a failing curve leaves
// the unit without a Song.
uint64_t WriteSong(XmlData& unit, const NWImportScore& score, const NWSingerData& data) {
    auto song = Element("Song");
    song->addChild(BuildTempo(score));
    song->addChild(BuildBeat(score));
    song->addChild(BuildScore(score, data));
    auto parameter = Element("Parameter");
    const uint64_t result = BuildParameter(data, *parameter);
    if (result != kSynthesisDataSuccess) return result;
    song->addChild(std::move(parameter));
    unit.addChild(std::move(song));
    return kSynthesisDataSuccess;
}

// Run-length codes the curve; count 0 means that no run is open. The points unset, unset, 5, 5, 7
// give a Data run of 5 with Index 2 and Repeat 2, then a run of 7 with neither, as it starts at 4
// where the first ended. A curve of unset points alone succeeds without runs.
uint64_t WriteCurveRuns(XmlData* element, const std::vector<double>& points) {
    if (!element || points.empty()) return kSynthesisDataFailed;
    double value = 0;
    uint64_t count = 0;
    uint64_t start = 0;
    uint64_t lastEnd = 0;
    for (uint64_t i = 0; i < points.size(); ++i) {
        const double point = points[i];
        // An unset point closes the run but starts none. lastEnd then stays behind the next start,
        // which makes that run carry an Index.
        if (point == kUnsetValue) {
            if (count > 0) {
                WriteRun(*element, value, start, count, lastEnd);
                lastEnd = i;
                count = 0;
            }
        } else if (count > 0 && point == value) {
            ++count;
        } else if (count > 0) {
            // A changed value closes one run and opens the next at the same point, so lastEnd
            // equals start and no Index is needed.
            WriteRun(*element, value, start, count, lastEnd);
            lastEnd = i;
            start = i;
            value = point;
            count = 1;
        } else {
            start = i;
            value = point;
            count = 1;
        }
    }
    // The loop writes a run only when a later point ends it, so the last one is still open here.
    if (count > 0) WriteRun(*element, value, start, count, lastEnd);
    return kSynthesisDataSuccess;
}

}  // namespace nwsynthesisdata
