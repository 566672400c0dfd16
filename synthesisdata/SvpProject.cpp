/*
 * Turns the JSON text of an SVP project into the manager's entries in two stages. Parsing comes
 * first: marks are placed at ticks, library groups are indexed by uuid, and each track is then
 * read against both, with one budget shared by the whole project. The parsed tracks then feed a
 * score builder, which lays notes and marks along a cursor that only moves forward, so both must
 * be in tick order by then. Refusals inside the parser travel as a private exception and leave it
 * as a result code, while an exhausted budget passes through to the caller.
 */
#include "synthesisdata/SvpProject.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/api/NWScore.h"

#include "synthesisdata/NWSynthesisDataManagerImpl.h"
#include "synthesisdata/ReadBudget.h"
#include "synthesisdata/ScoreCodes.h"
#include "synthesisdata/SynthesisDataResult.h"

namespace nwsynthesisdata {

namespace {

using Json = nlohmann::json;

constexpr uint64_t kBlicksPerTick = 735000;
// Seconds = ticks / (bpm x 16) at 960 ticks per quarter note.
constexpr double kTicksPerBeatMinute = 16.0;
constexpr uint64_t kNoteNumberOffset = 12;
constexpr char kDefaultMusicalType[] = "singing";
// Notes looked at (main group notes, and a library group's notes once per
// reference to it) and marks written into each singing track, over the whole
// project. Library references multiply a group's notes and every singing track
// repeats the marks, so a small file could otherwise ask for billions.
constexpr uint64_t kMostProjectPlacements = uint64_t{1} << 17;

// Anything the project does not allow; the reader answers it with 5.
struct SvpFailure {};

[[noreturn]] void Fail() {
    throw SvpFailure{};
}

// The member of an object, or null when it is missing or null; a value that
// is no object fails.
const Json* Member(const Json& object, const char* key) {
    if (!object.is_object()) Fail();
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return nullptr;
    return &*found;
}

const Json& Required(const Json& object, const char* key) {
    const Json* value = Member(object, key);
    if (!value) Fail();
    return *value;
}

// Null passes through, so a caller can still treat a missing list in its own way; only a value of
// another type fails here.
const Json* Array(const Json* value) {
    if (value && !value->is_array()) Fail();
    return value;
}

// Floating-point values are truncated toward zero; what does not fit fails.
int64_t ToSigned(const Json& value) {
    // The unsigned case has to come first: the JSON library counts unsigned numbers as integers
    // too, and reading one above the signed maximum as int64_t would change its value.
    if (value.is_number_unsigned()) {
        const uint64_t number = value.get<uint64_t>();
        if (number > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) Fail();
        return static_cast<int64_t>(number);
    }
    if (value.is_number_integer()) return value.get<int64_t>();
    if (!value.is_number_float()) Fail();
    const double number = std::trunc(value.get<double>());
    // 2^63 is the first double beyond the range.
    if (!(number >= -9223372036854775808.0 && number < 9223372036854775808.0)) Fail();
    return static_cast<int64_t>(number);
}

uint64_t ToUnsigned(const Json& value) {
    if (value.is_number_unsigned()) return value.get<uint64_t>();
    if (value.is_number_integer()) {
        const int64_t number = value.get<int64_t>();
        if (number < 0) Fail();
        return static_cast<uint64_t>(number);
    }
    if (!value.is_number_float()) Fail();
    // Truncation comes before the range test, so -0.5 becomes zero and is accepted while -1.0
    // fails.
    const double number = std::trunc(value.get<double>());
    // 2^64 is the first double beyond the range.
    if (!(number >= 0.0 && number < 18446744073709551616.0)) Fail();
    return static_cast<uint64_t>(number);
}

int32_t ToInt32(const Json& value) {
    const int64_t number = ToSigned(value);
    if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max()) Fail();
    return static_cast<int32_t>(number);
}

double ToDouble(const Json& value) {
    if (!value.is_number()) Fail();
    return value.get<double>();
}

std::string ToText(const Json* value) {
    if (!value) return std::string();
    if (!value->is_string()) Fail();
    return value->get<std::string>();
}

// A missing or null member counts as 0, but a value of the wrong type or beyond 32 bits still
// fails.
int32_t Int32Or0(const Json& object, const char* key) {
    const Json* value = Member(object, key);
    return value ? ToInt32(*value) : 0;
}

// The limit is compared with b already taken off, so the test itself cannot wrap.
uint64_t AddChecked(uint64_t a, uint64_t b) {
    if (a > std::numeric_limits<uint64_t>::max() - b) Fail();
    return a + b;
}

uint64_t MultiplyChecked(uint64_t a, uint64_t b) {
    if (b != 0 && a > std::numeric_limits<uint64_t>::max() / b) Fail();
    return a * b;
}

// Pitch 72 becomes note 60, and pitches 12 to 139 are accepted. A missing pitch reads as 0,
// becomes -12 and fails. The subtraction is done in 64 bits so that the lowest 32-bit pitch cannot
// overflow.
uint64_t NoteNumber(const Json& note) {
    const int64_t number = static_cast<int64_t>(Int32Or0(note, "pitch")) - static_cast<int64_t>(kNoteNumberOffset);
    if (number < 0 || number > static_cast<int64_t>(kHighestNoteNumber)) Fail();
    return static_cast<uint64_t>(number);
}

// A note without a type counts as singing; a type that is not a string fails the project rather
// than skipping the note.
bool IsTaken(const Json& note) {
    const Json* type = Member(note, "musicalType");
    const std::string musicalType = type ? ToText(type) : kDefaultMusicalType;
    return musicalType == "singing" || musicalType == "rap";
}

bool IsBreathOrClick(const std::string& lyric) {
    return lyric == "br" || lyric == "cl";
}

// Collects time signatures and tempos in one list. Both arrays must be present, though they may be
// empty. Time signatures are given by measure, so their ticks can only be worked out once they
// stand in measure order.
std::vector<SvpMark> ReadMarks(const Json& root) {
    const Json* time = Member(root, "time");
    const Json* meter = time ? Array(Member(*time, "meter")) : nullptr;
    if (!meter) Fail();
    std::vector<SvpMark> marks;
    for (const Json& element : *meter) {
        SvpMark mark;
        // Until the measures are counted, the tick holds the measure index.
        const int32_t index = Int32Or0(element, "index");
        const int32_t numerator = Int32Or0(element, "numerator");
        const int32_t denominator = Int32Or0(element, "denominator");
        if (index < 0 || numerator < 0 || denominator < 0) Fail();
        mark.tick = static_cast<uint64_t>(index);
        mark.numerator = static_cast<uint64_t>(numerator);
        mark.denominator = static_cast<uint64_t>(denominator);
        marks.push_back(mark);
    }
    const Json* tempo = Array(Member(*time, "tempo"));
    if (!tempo) Fail();
    for (const Json& element : *tempo) {
        SvpMark mark;
        mark.kind = SvpMark::Kind::kTempo;
        // The division drops any part of a tick: 1,470,000 blicks give tick 2, and so does
        // anything up to 2,204,999.
        mark.tick = ToUnsigned(Required(element, "position")) / kBlicksPerTick;
        const Json* bpm = Member(element, "bpm");
        mark.bpm = bpm ? ToDouble(*bpm) : 0.0;
        marks.push_back(mark);
    }
    // The first sort puts the time signatures in measure order, which keeps index - previousIndex
    // below from wrapping. Where tempos land among them does not matter yet, as the loop passes
    // over them. The second sort is needed because the loop replaces measure indices with ticks.
    const auto byTick = [](const SvpMark& a, const SvpMark& b) { return a.tick < b.tick; };
    std::stable_sort(marks.begin(), marks.end(), byTick);
    // Measure indices to ticks, each time signature measured in the one before.
    uint64_t tick = 0;
    uint64_t previousIndex = 0;
    uint64_t numerator = 0;
    uint64_t denominator = 0;
    for (SvpMark& mark : marks) {
        if (mark.kind != SvpMark::Kind::kBeat) continue;
        const uint64_t index = mark.tick;
        // A signature at measure 0 stays at tick 0 and only sets the measure length. With 4/4 at
        // measure 0, 3/4 at measure 2 and another at measure 4, the second lands on 2 x 4 x 3840 /
        // 4 = 7680 and the third on 7680 + 2 x 3 x 3840 / 4 = 13440.
        if (index != 0) {
            // Reached when no signature stands at measure 0, or when the one before has no
            // denominator; a zero denominator in the last signature is not noticed here.
            if (denominator == 0) Fail();
            const uint64_t measures = index - previousIndex;
            tick = AddChecked(tick,
                              MultiplyChecked(MultiplyChecked(measures, numerator), kTicksPerWholeNote) / denominator);
            mark.tick = tick;
            previousIndex = index;
        }
        numerator = mark.numerator;
        denominator = mark.denominator;
    }
    std::stable_sort(marks.begin(), marks.end(), byTick);
    return marks;
}

// The seconds at each tempo mark, summed once for the project, so that every
// audio track finds its start by a search rather than a walk over all marks.
// A start is summed exactly as walking the tempo marks up to it would.
class TempoSeconds {
public:
    // One step is carried from tempo to tempo and a copy stored each time. At 120 bpm from tick 0
    // and 60 bpm from tick 960, the second step holds 960 / (120 x 16) = 0.5 seconds. Once broken
    // is set it stays set in all later steps, but nothing fails until a start is asked for there,
    // so a project without audio tracks is still read.
    explicit TempoSeconds(const std::vector<SvpMark>& marks) : empty_(marks.empty()) {
        Step step;
        for (const SvpMark& mark : marks) {
            if (mark.kind != SvpMark::Kind::kTempo) continue;
            if (mark.tick != 0) {
                if (step.bpm == 0) step.broken = true;
                if (!step.broken) {
                    step.seconds += static_cast<double>(mark.tick - step.tick) / (step.bpm * kTicksPerBeatMinute);
                }
            }
            step.tick = mark.tick;
            step.bpm = mark.bpm;
            steps_.push_back(step);
        }
    }

    double At(uint64_t begin) const {
        if (empty_) Fail();
        // Finds the first step past begin and goes back one, so of several tempos at the same tick
        // the last one counts. With the tempos 120 at tick 0 and 60 at 960, tick 1920 gives 0.5 +
        // 960 / (60 x 16) = 1.5 seconds.
        const auto after = std::upper_bound(steps_.begin(), steps_.end(), begin,
                                            [](uint64_t tick, const Step& step) { return tick < step.tick; });
        // No tempo lies at or before begin, so there is no speed to measure with.
        if (after == steps_.begin()) Fail();
        const Step& step = *std::prev(after);
        if (step.broken || step.bpm == 0) Fail();
        return step.seconds + static_cast<double>(begin - step.tick) / (step.bpm * kTicksPerBeatMinute);
    }

private:
    // The walk's state after a tempo mark; broken when the walk would have
    // failed there or before.
    struct Step {
        uint64_t tick = 0;
        double bpm = 0;
        double seconds = 0;
        bool broken = false;
    };

    bool empty_;
    std::vector<Step> steps_;
};

void ReadMainNotes(const Json& track, ReadBudget& budget, std::vector<SvpNote>& notes) {
    const Json* mainGroup = Member(track, "mainGroup");
    const Json* list = mainGroup ? Array(Member(*mainGroup, "notes")) : nullptr;
    if (!list) return;
    // The whole list is paid for before the loop, including notes that are then skipped, since
    // looking at them is work too.
    budget.Spend(list->size());
    for (const Json& element : *list) {
        if (!IsTaken(element)) continue;
        SvpNote note;
        note.onset = ToUnsigned(Required(element, "onset")) / kBlicksPerTick;
        note.lyric = ToText(Member(element, "lyrics"));
        // Breaths and clicks are dropped before duration and pitch are read, so they may lack
        // both; the onset is needed even so.
        if (IsBreathOrClick(note.lyric)) continue;
        note.duration = ToUnsigned(Required(element, "duration")) / kBlicksPerTick;
        note.noteNumber = NoteNumber(element);
        notes.push_back(std::move(note));
    }
}

using Library = std::unordered_map<std::string, const Json*>;

// Adds the notes of each library group the track refers to, shifted by the reference's offset and
// limited to its window. References to unknown groups are skipped. Positions stay in blicks until
// the window has been tested, so rounding to ticks cannot decide whether a note is in or out.
void ReadGroupNotes(const Json& track, const Library& library, ReadBudget& budget, std::vector<SvpNote>& notes) {
    const Json* groups = Array(Member(track, "groups"));
    if (!groups || library.empty()) return;
    for (const Json& reference : *groups) {
        const auto found = library.find(ToText(Member(reference, "groupID")));
        if (found == library.end()) continue;
        const uint64_t begin = ToUnsigned(Required(reference, "blickAbsoluteBegin"));
        const uint64_t end = ToUnsigned(Required(reference, "blickAbsoluteEnd"));
        const int64_t offset = ToSigned(Required(reference, "blickOffset"));
        if (!found->second) continue;
        budget.Spend(found->second->size());
        for (const Json& element : *found->second) {
            if (!IsTaken(element)) continue;
            const int64_t onset = ToSigned(Required(element, "onset"));
            // Tests the sum before it is formed, as signed overflow would be undefined behaviour.
            if ((offset > 0 && onset > std::numeric_limits<int64_t>::max() - offset) ||
                (offset < 0 && onset < std::numeric_limits<int64_t>::min() - offset)) {
                Fail();
            }
            const int64_t shifted = offset + onset;
            // A note moved to before the project's start is left out whole, not shortened.
            if (shifted < 0) continue;
            const uint64_t start = static_cast<uint64_t>(shifted);
            const uint64_t duration = ToUnsigned(Required(element, "duration"));
            // Keeps a note that overlaps the window at all, at its full length. For a window from
            // 100 to 200, a note at 90 lasting 20 is kept with onset 90, while one at 80 lasting
            // 20 ends at 100 and is dropped, as is one starting at 200.
            if (!(begin < AddChecked(start, duration) && start < end)) continue;
            SvpNote note;
            note.onset = start / kBlicksPerTick;
            note.duration = duration / kBlicksPerTick;
            note.lyric = ToText(Member(element, "lyrics"));
            if (IsBreathOrClick(note.lyric)) continue;
            note.noteNumber = NoteNumber(element);
            notes.push_back(std::move(note));
        }
    }
}

SvpTrack ReadTrack(const Json& element, const std::vector<SvpMark>& marks, const TempoSeconds& tempo,
                   const Library& library, ReadBudget& budget) {
    SvpTrack track;
    track.name = ToText(Member(element, "name"));
    const Json& mainRef = Required(element, "mainRef");
    const Json* audio = Member(mainRef, "audio");
    const std::string fileName = audio ? ToText(Member(*audio, "filename")) : std::string();
    // A file name makes the track an audio track, and any notes it has are then not read.
    if (!fileName.empty()) {
        track.audio = true;
        track.fileName = fileName;
        const uint64_t begin = ToUnsigned(Required(mainRef, "blickAbsoluteBegin")) / kBlicksPerTick;
        track.startTime = tempo.At(begin);
        return track;
    }
    ReadMainNotes(element, budget, track.notes);
    ReadGroupNotes(element, library, budget, track.notes);
    // Every track with notes has the marks before its last note written into it.
    if (!track.notes.empty()) budget.Spend(marks.size());
    // Stable, so at equal onsets main group notes stay ahead of library notes, and the builder
    // then places them one after the other.
    std::stable_sort(track.notes.begin(), track.notes.end(),
                     [](const SvpNote& a, const SvpNote& b) { return a.onset < b.onset; });
    return track;
}

// Writes notes and marks in time order with the cursor at the tick the score
// has reached; marks never lie before the cursor.
class SvpScoreBuilder {
public:
    SvpScoreBuilder(const std::vector<SvpMark>& marks, nwsinger2::INWScore& score) : marks_(marks), score_(score) {}

    // Writes any marks up to the note's start, then the note in one piece or in tied parts. A
    // moved note keeps its length: after a note from 0 to 960, one at 480 lasting 960 is written
    // from 960 to 1920.
    void Add(const SvpNote& source) {
        // A note that overlaps the one before is moved to start where that one ended.
        const uint64_t onset = std::max(source.onset, cursor_);
        const uint64_t end = AddChecked(onset, source.duration);
        while (Pending() && Next().tick <= onset) {
            RestUntil(Next().tick);
            WriteMark();
        }
        RestUntil(onset);
        // A mark exactly at the note's end does not split it; it stays pending for the next note.
        if (!Pending() || Next().tick >= end) {
            Write(source, end - cursor_, source.lyric, kMarkNone);
            return;
        }
        // Only the first part carries the lyric. A note from 0 to 1920 with a mark at 960 becomes
        // 960 ticks with the lyric and a tie start, the mark, then 960 ticks with no lyric and a
        // tie stop; parts between two marks carry neither start nor stop.
        Write(source, Next().tick - cursor_, source.lyric, kMarkStart);
        while (true) {
            while (Pending() && Next().tick == cursor_) WriteMark();
            if (Pending() && Next().tick < end) {
                Write(source, Next().tick - cursor_, "", kMarkNone);
            } else {
                Write(source, end - cursor_, "", kMarkStop);
                return;
            }
        }
    }

private:
    bool Pending() const { return next_ < marks_.size(); }
    const SvpMark& Next() const { return marks_[next_]; }

    void RestUntil(uint64_t tick) {
        // Avoids an empty rest when the cursor is already there, and keeps the unsigned difference
        // from wrapping.
        if (tick <= cursor_) return;
        score_.AddRest(tick - cursor_);
        cursor_ = tick;
    }

    void WriteMark() {
        const SvpMark& mark = Next();
        if (mark.kind == SvpMark::Kind::kBeat) {
            score_.AddBeatMark(mark.numerator, mark.denominator);
        } else {
            score_.AddTempoMark(mark.bpm);
        }
        ++next_;
    }

    // Moves the cursor by exactly what was written, which keeps it equal to the score's length.
    void Write(const SvpNote& note, uint64_t length, const std::string& lyric, uint64_t tie) {
        score_.AddNote(length, lyric, note.noteNumber, false, false, tie, kMarkNone, kSyllableSingle, false, 0);
        cursor_ += length;
    }

    const std::vector<SvpMark>& marks_;
    nwsinger2::INWScore& score_;
    size_t next_ = 0;
    uint64_t cursor_ = 0;
};

}  // namespace

// Fills project as it goes, so a failure leaves the marks and the tracks already read in place.
// The budget's std::length_error is not among the exceptions caught here.
uint64_t ParseSvpProject(const std::string& text, SvpProject& project) {
    try {
        const Json root = Json::parse(text);
        project.marks = ReadMarks(root);
        const Json* tracks = Array(Member(root, "tracks"));
        if (!tracks) return kSynthesisDataFailed;
        // Must be complete before the first track is read. Its pointers lead into root, which
        // therefore has to outlive every lookup.
        Library library;
        if (const Json* groups = Array(Member(root, "library"))) {
            for (const Json& group : *groups) {
                const std::string uuid = ToText(Member(group, "uuid"));
                if (uuid.empty()) continue;
                // The first group with a given uuid wins, as emplace leaves an existing key alone.
                // A group without notes is stored as null, which the group reader checks for.
                library.emplace(uuid, Array(Member(group, "notes")));
            }
        }
        ReadBudget budget(kMostProjectPlacements, "ParseSvpProject() The project places too many notes and marks.");
        const TempoSeconds tempo(project.marks);
        for (const Json& element : *tracks) {
            project.tracks.push_back(ReadTrack(element, project.marks, tempo, library, budget));
        }
    } catch (const SvpFailure&) {
        return kSynthesisDataFailed;
    } catch (const Json::exception&) {
        return kSynthesisDataFailed;
    }
    return kSynthesisDataSuccess;
}

// Each track gets a new builder, so its cursor and marks start again from the beginning. Without
// notes nothing is written, not even the marks.
void WriteSvpScore(const std::vector<SvpMark>& marks, const std::vector<SvpNote>& notes, nwsinger2::INWScore& score) {
    SvpScoreBuilder builder(marks, score);
    for (const SvpNote& note : notes) builder.Add(note);
}

// The manager is cleared before parsing, so its old entries are gone even when the text is
// refused.
uint64_t ReadSvpProject(NWSynthesisDataManagerImpl& manager, const std::string& text) {
    manager.Clear();
    SvpProject project;
    const uint64_t result = ParseSvpProject(text, project);
    // Runs whatever the result was, which is how the tracks before a failing one become entries.
    for (const SvpTrack& track : project.tracks) {
        NWSynthesisDataEntry entry;
        entry.trackInfo.name = track.name;
        if (track.audio) {
            entry.kind = kTrackKindAudio;
            entry.audioEvents.push_back({track.startTime, track.fileName});
        } else {
            entry.kind = kTrackKindSinger;
            nwsinger2::NWScore score;
            WriteSvpScore(project.marks, track.notes, score);
            entry.singerData = std::make_unique<NWSingerData>();
            entry.singerData->SetScore(score);
        }
        manager.entries.push_back(std::move(entry));
    }
    return result;
}

}  // namespace nwsynthesisdata
