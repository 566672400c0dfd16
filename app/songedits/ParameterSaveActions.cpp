/*
 * Keeps a song track's timing and curves in step with its score across an edit and its undo.
 * Before the edit a buffer saves the timing, the curves and the phoneme segments, and starts
 * following the notes. After it, the closing action has the score analysed again, matches old
 * segments to new ones, sends the score to the engine and then writes the carried timing and the
 * curves. Undo works through the opening action, which puts the saved values back. The buffer must
 * therefore exist before the first note changes.
 */
#include "app/songedits/ParameterSaveActions.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include "app/document/ChildSearch.h"
#include "app/document/GlobalParameterTables.h"
#include "app/document/Score.h"
#include "app/songedits/CurveSegments.h"
#include "app/songedits/CurveStores.h"
#include "app/songedits/ITrackAdjustments.h"
#include "app/songedits/KeptEditTiming.h"
#include "app/songedits/SameBitRuns.h"
#include "app/songedits/SongTrackCurves.h"
#include "app/songedits/UndoSizes.h"

namespace cantelo {

namespace {

// In seconds, and compared strictly: a time exactly this far from its default is kept.
constexpr double kSnapToDefault = 0.005;

std::vector<double> ToTicks(const TempoTrack& tempo, const std::vector<double>& seconds, KeptTicks* kept) {
    if (kept != nullptr) return kept->Convert(tempo, seconds);
    // Without kept ticks, the clock's whole ticks are widened to double, the type the offsets are
    // worked out in.
    std::vector<int> clocks;
    tempo.SecondsToClockEach(seconds, clocks);
    return {clocks.begin(), clocks.end()};
}

// A list the record reads only until its first perform: from the track's spare lists
// where it keeps them.
std::vector<double> TakeValues(KeptEditTiming* kept) {
    return kept != nullptr ? kept->spareValues.Take() : std::vector<double>();
}

// Without spare lists, the swap frees the memory at once, which clear() would not do.
void GiveValues(KeptEditTiming* kept, std::vector<double>& list) {
    if (kept != nullptr)
        kept->spareValues.Give(list);
    else
        std::vector<double>().swap(list);
}

// The track's timing list where it holds it, else copied into `copy`.
const std::vector<double>& TimingNow(ITrackAdjustments& track, bool defaults, std::vector<double>& copy) {
    // The result may refer to `copy`, so the caller must keep that list alive for as long as it
    // reads the result.
    if (const std::vector<double>* held = track.HeldDurationParameters(defaults)) return *held;
    track.GetDurationParameters(copy, defaults);
    return copy;
}

using SharedSegments = std::shared_ptr<const std::vector<PhonemeSegment>>;

// The segments of the track's labels and notes as they stand, cut from what the last
// edit left where the track keeps it; null when they do not agree.
SharedSegments SegmentsNow(ITrackAdjustments& track, KeptEditTiming* kept) {
    const NoteTrack& notes = track.GetScore().noteTrack;
    std::vector<std::string> copied;
    const std::vector<std::string>* labels = track.HeldDurationLabels();
    // Copied labels get revision 0. With 0, the cut below is handed a default change instead of
    // one the track worked out.
    uint64_t revision = labels == nullptr ? 0 : track.DurationLabelsRevision();
    if (labels == nullptr) {
        track.GetDurationLabels(copied);
        labels = &copied;
    }
    if (kept != nullptr) {
        // Asks what changed since the labels the kept cut was made from, so the revision of that
        // cut is read before Cut replaces it.
        const PhonemeReadingChange change =
            revision != 0 ? track.DurationLabelsChange(kept->CutLabelsRevision()) : PhonemeReadingChange{};
        return kept->Cut(*labels, notes, revision, &change);
    }
    auto built = std::make_shared<std::vector<PhonemeSegment>>();
    if (!BuildPhonemeSegments(*labels, notes, *built)) return nullptr;
    return built;
}

int64_t Bytes(size_t count) {
    return 8 * static_cast<int64_t>(count);
}

// Counted as segments that each hold their labels, whether or not the cuts share them,
// so that as many undo steps are kept as when they did not. The labels' bytes of the
// track's last cut are kept with it.
int64_t SegmentBytes(const std::vector<PhonemeSegment>& segments, const KeptEditTiming* kept,
                     const KeptEditTiming::Segments& cut) {
    // The size a segment would have with a vector of labels of its own in place of the holder that
    // cuts can share.
    constexpr size_t kSegmentSize = sizeof(PhonemeSegment) - sizeof(SegmentPhonemes) + sizeof(std::vector<std::string>);
    int64_t labelBytes = 0;
    // Falls back to counting the labels one segment after another when the track keeps no byte
    // count for this very cut.
    if (kept == nullptr || !kept->LabelBytesOf(cut, labelBytes)) labelBytes = LabelBytes(segments);
    return static_cast<int64_t>(kSegmentSize * segments.capacity()) + labelBytes;
}

}  // namespace

// Starts with one origin for each note present now. JUCE registers a listener on the ValueTree
// object itself, not on the data it shares, so the tree is held as a member for as long as changes
// are to be heard.
DurationParameterSave::NoteChangeTracker::NoteChangeTracker(juce::ValueTree noteTrackTree, int noteCount)
    : tree(std::move(noteTrackTree)), origins(static_cast<size_t>(std::max(noteCount, 0))) {
    tree.addListener(this);
}

DurationParameterSave::NoteChangeTracker::~NoteChangeTracker() {
    tree.removeListener(this);
}

// Stops listening before the origins are handed over, so a later change of the notes can't reach
// the emptied list. The destructor then removes the listener a second time, which does nothing.
NoteOrigins DurationParameterSave::NoteChangeTracker::TakeOrigins() {
    tree.removeListener(this);
    return std::exchange(origins, NoteOrigins());
}

void DurationParameterSave::NoteChangeTracker::valueTreeChildAdded(juce::ValueTree& parent, juce::ValueTree& child) {
    // A load appends its notes: the last child is found without a search.
    const int last = parent.getNumChildren() - 1;
    const int index = parent.getChild(last) == child ? last : FindChildInTimeOrder(parent, child);
    if (index >= 0) origins.Added(static_cast<size_t>(index));
}

void DurationParameterSave::NoteChangeTracker::valueTreeChildRemoved(juce::ValueTree&, juce::ValueTree&, int index) {
    if (index >= 0) origins.Removed(static_cast<size_t>(index));
}

void DurationParameterSave::NoteChangeTracker::valueTreeChildOrderChanged(juce::ValueTree&, int oldIndex,
                                                                          int newIndex) {
    // Moves a note's origin along with it, so a note that only changed its place still counts as
    // the old one.
    if (oldIndex >= 0 && newIndex >= 0) origins.Moved(static_cast<size_t>(oldIndex), static_cast<size_t>(newIndex));
}

// Must run before the score changes: it reads the timing, ticks and segments that the first
// perform compares with the new ones. The tracker is set up last, and its presence tells perform
// that there is something to carry over.
DurationParameterSave::DurationParameterSave(ITrackAdjustments& trackToUse, int modeToUse)
    : track(trackToUse), mode(modeToUse) {
    const TempoTrack& tempo = track.GetTempoTrack();
    KeptEditTiming* kept = track.GetKeptEditTiming();
    std::vector<double> copiedDefaults;
    const std::vector<double>& defaults = TimingNow(track, true, copiedDefaults);
    TimingListChange defaultsNamed;
    if (track.NumbersDefaultTiming(defaults, defaultsNamed)) savedDefaultsNumber = defaultsNamed.now;
    savedTiming = track.SharedDurationParameters();
    // Without a shared list, the record makes a copy of its own, so savedTiming is never null
    // after this and undo can always read it.
    if (savedTiming == nullptr) {
        auto copied = std::make_shared<std::vector<double>>();
        track.GetDurationParameters(*copied, false);
        savedTiming = std::move(copied);
    }
    const std::vector<double>& saved = *savedTiming;
    if (kept != nullptr)
        savedTicks = kept->currentTicks.Lend(tempo, savedTiming);
    else
        savedTicks.ticks = ToTicks(tempo, saved, nullptr);
    const std::vector<double>& ticks = savedTicks.ticks;
    size = UnitsForBytes(Bytes(saved.size() + ticks.size()) + 64);
    // Values and defaults pair up by index, so lists of different length give no offsets. No
    // tracker is made in that case: perform then succeeds without touching the timing, while undo
    // still writes the saved one back.
    if (defaults.size() != ticks.size()) {
        // Nothing is carried over: the ticks go back at once.
        GiveTicksBack();
        return;
    }

    // Timing the user never changed is its defaults: the same bits give the same ticks, so
    // no value is offset from its default.
    if (!track.KnowsTimingIsDefaults(defaults, saved, unadjusted)) unadjusted = SameBitRuns::Same(defaults, saved);
    if (!unadjusted) {
        offsets = TakeValues(kept);
        std::vector<double> ownDefaultTicks;
        const std::vector<double>& defaultTicks = kept != nullptr
                                                      ? kept->defaultTicks.Convert(tempo, defaults)
                                                      : (ownDefaultTicks = ToTicks(tempo, defaults, nullptr));
        offsets.resize(defaults.size());
        for (size_t i = 0; i < defaults.size(); ++i) offsets[i] = ticks[i] - defaultTicks[i];
    }
    oldSegments = SegmentsNow(track, kept);
    // An empty list stands for labels and notes that did not agree. MatchInto then reports success
    // with nothing to carry.
    if (oldSegments == nullptr) oldSegments = std::make_shared<const std::vector<PhonemeSegment>>();
    const NoteTrack& notes = track.GetScore().noteTrack;
    // Counted with the offsets as if held, so that as many undo steps are kept either way.
    size = UnitsForBytes(64 + Bytes(saved.size() + ticks.size()) + SegmentBytes(*oldSegments, kept, oldSegments) +
                         Bytes(defaults.size()));
    tracker = std::make_unique<NoteChangeTracker>(notes.tree, notes.GetNumEvents());
}

// Also called where the lists don't match, so that the ticks are not held for the lifetime of the
// undo step.
void DurationParameterSave::GiveTicksBack() {
    if (KeptEditTiming* kept = track.GetKeptEditTiming())
        kept->currentTicks.GiveBack(savedTicks);
    else
        savedTicks = KeptTicks::Lent();
}

// Can run only once per record, as it uses up the tracker. True with match.carries still false
// means that there was nothing to carry, which is not a failure.
bool DurationParameterSave::MatchInto(PhonemeMatch& match) {
    const NoteOrigins origins = tracker->TakeOrigins();
    tracker.reset();
    if (oldSegments->empty() || origins.size() == 0) return true;
    const NoteTrack& notes = track.GetScore().noteTrack;
    // Each note now in the track needs an origin; a different count means that the two can't be
    // paired by index.
    if (origins.size() != static_cast<size_t>(notes.GetNumEvents())) return false;

    match.newSegments = SegmentsNow(track, track.GetKeptEditTiming());
    if (match.newSegments == nullptr) return false;
    const KeptEditTiming* kept = track.GetKeptEditTiming();
    // Where the track knows which stretch of segments differs between the two cuts, the matching
    // gets that span. Otherwise it works from the origins of the whole track.
    match.spanned = kept != nullptr && kept->SpanSince(oldSegments, match.newSegments, match.span);
    if (match.spanned)
        MatchPhonemeSegments(*oldSegments, *match.newSegments, origins, match.span,
                             kept->InOrderSince(oldSegments, match.newSegments), match.matches, &match.copiesAsCopied,
                             &match.onlyBetween);
    else
        MatchPhonemeSegments(*oldSegments, *match.newSegments, origins.Whole(), match.matches);
    match.carries = true;
    return true;
}

void DurationParameterSave::MatchNewPhonemes() {
    // A null tracker means that the first perform is already done or that nothing could be
    // carried, so redo passes through here without matching.
    if (mode == 1 || tracker == nullptr) return;
    matchedAhead = std::make_unique<PhonemeMatch>();
    // The failure is only noted here; perform reports it.
    matchedAheadFailed = !MatchInto(*matchedAhead);
}

bool DurationParameterSave::perform() {
    if (mode == 1) {
        // Mode 1 needs no matching, so the notes are not followed any longer.
        tracker.reset();
        return true;
    }
    // Reached on redo, and on a first perform that had no tracker. The carried timing is rebuilt
    // from the saved one and the held change; with no change held, the track's timing is left as
    // it is.
    if (tracker == nullptr && matchedAhead == nullptr) {
        if (carried.Empty()) return true;
        std::vector<double> carriedTiming;
        carried.Rebuild(*savedTiming, carriedTiming);
        return track.SetDurationParametersFromTree(carriedTiming);
    }

    // Moving the match out leaves both pointers null, so the next perform takes the redo path
    // above.
    std::unique_ptr<PhonemeMatch> match = std::move(matchedAhead);
    if (match == nullptr) {
        match = std::make_unique<PhonemeMatch>();
        matchedAheadFailed = !MatchInto(*match);
    }
    // This local hides the member of the same name, which CarryOver fills for redo.
    const bool carried = !matchedAheadFailed && (!match->carries || CarryOver(*match));
    // Redo repeats what was carried and undo puts back the saved timing: what only the
    // carry-over read goes now.
    match.reset();
    oldSegments.reset();
    GiveTicksBack();
    GiveValues(track.GetKeptEditTiming(), offsets);
    return carried;
}

// Builds the new timing from the new defaults plus the offsets of the matched old segments. The
// sums are made in ticks and turned back into seconds, so an offset keeps its length in ticks when
// the tempo at its place differs.
bool DurationParameterSave::CarryOver(const PhonemeMatch& match) {
    const std::vector<PhonemeSegment>& newSegments = *match.newSegments;

    std::vector<double> copiedDefaults;
    const std::vector<double>& newDefaults = TimingNow(track, true, copiedDefaults);
    if (newDefaults.empty()) return true;
    const TempoTrack& tempo = track.GetTempoTrack();
    KeptEditTiming* kept = track.GetKeptEditTiming();
    // Where no value is offset and no segment changes its number of values, nothing is
    // carried but the defaults' own ticks.
    const auto anyCountChanged = [&] {
        // Picks the check that fits the form of the matches: with onlyBetween they cover just the
        // segments between the copied ends and can't be indexed by new segment.
        if (match.onlyBetween) return AnyCountChangedBetween(*oldSegments, newSegments, match.matches, match.span);
        return match.spanned
                   ? AnyCountChanged(*oldSegments, newSegments, match.matches, match.span, match.copiesAsCopied)
                   : AnyCountChanged(*oldSegments, newSegments, match.matches);
    };
    // The short way needs both conditions: an unadjusted segment whose number of values changed
    // still has to be stretched below.
    if (unadjusted && kept != nullptr && !anyCountChanged()) {
        TimingListChange defaultsChange;
        const bool numbered = track.NumbersDefaultTiming(newDefaults, defaultsChange);
        const std::vector<double>& carriedTiming =
            kept->carriedDefaults.Convert(tempo, newDefaults, kSnapToDefault, numbered ? &defaultsChange : nullptr);
        // A saved timing that was the defaults the new ones were told as changed from, carried
        // as the new defaults themselves, shares with them what the two defaults share.
        const size_t count = carriedTiming.size();
        // The held change can be narrowed to the span in which the defaults differ only if the
        // saved timing was the defaults that change starts from. With 100 values, 40 alike at the
        // start and 50 at the end, the 10 between are held.
        if (numbered && defaultsChange.since != 0 &&
            defaultsChange.From(savedDefaultsNumber, savedTiming->size(), count) &&
            kept->carriedDefaults.TimesAreDefaults(carriedTiming))
            carried.HoldBetween(carriedTiming, defaultsChange.first,
                                count - defaultsChange.first - defaultsChange.after);
        else
            carried.Hold(*savedTiming, carriedTiming);
        TimingListChange carriedChange;
        // The track is told what changed before it is given the list, where the kept defaults can
        // name the change.
        if (kept->carriedDefaults.TimesChange(carriedTiming, carriedChange))
            track.TellTimingChange(carriedTiming, carriedChange);
        return carriedTiming.empty() || track.SetDurationParametersFromTree(carriedTiming);
    }
    std::vector<int> wholeMatches;
    // Spread out to one entry per new segment, as the loop below looks matches up by that index.
    if (match.onlyBetween)
        wholeMatches = WholeMatches(match.matches, match.span, oldSegments->size(), newSegments.size());
    const std::vector<int>& matches = match.onlyBetween ? wholeMatches : match.matches;
    std::vector<double> ownDefaultTicks;
    const std::vector<double>& newDefaultTicks = kept != nullptr
                                                     ? kept->defaultTicks.Convert(tempo, newDefaults)
                                                     : (ownDefaultTicks = ToTicks(tempo, newDefaults, nullptr));
    std::vector<double> newOffsets = TakeValues(kept);
    // Starts from zero, so that segments without a match, such as those of added notes, keep their
    // default timing.
    newOffsets.assign(newDefaults.size(), 0.0);
    for (size_t n = 0; n < newSegments.size(); ++n) {
        // The index of the old segment that new segment n continues; a negative one means none.
        const int k = matches[n];
        if (k < 0 || static_cast<size_t>(k) >= oldSegments->size()) continue;
        const PhonemeSegment& old = (*oldSegments)[static_cast<size_t>(k)];
        // Without an offset anywhere, a segment of as many values as its old one carries none.
        if (!unadjusted)
            CarryOverTiming(old, newSegments[n], savedTicks.ticks, newDefaultTicks, offsets, newOffsets);
        else if (old.end - old.first != newSegments[n].end - newSegments[n].first)
            StretchTiming(old, newSegments[n], savedTicks.ticks, newDefaultTicks, newOffsets);
    }
    std::vector<int> carriedTicks = kept != nullptr ? kept->spareTicks.Take() : std::vector<int>();
    carriedTicks.resize(newDefaults.size());
    // Default ticks are whole: without an offset they are carried as they are.
    for (size_t i = 0; i < newDefaults.size(); ++i)
        carriedTicks[i] = static_cast<int>(newOffsets[i] == 0.0 ? newDefaultTicks[i]
                                                                : std::round(newDefaultTicks[i] + newOffsets[i]));
    GiveValues(kept, newOffsets);
    // Times within the snap of their default are the default.
    const auto snapped = [&newDefaults](size_t i, double seconds) {
        return std::abs(seconds - newDefaults[i]) < kSnapToDefault ? newDefaults[i] : seconds;
    };
    std::vector<double> carriedTiming = TakeValues(kept);
    if (kept != nullptr) {
        const std::vector<double>& seconds = kept->carriedSeconds.Convert(tempo, carriedTicks);
        carriedTiming.resize(seconds.size());
        for (size_t i = 0; i < seconds.size(); ++i) carriedTiming[i] = snapped(i, seconds[i]);
        kept->spareTicks.Give(carriedTicks);
    } else {
        tempo.ClockToSecondsEach(carriedTicks, carriedTiming);
        for (size_t i = 0; i < carriedTiming.size(); ++i) carriedTiming[i] = snapped(i, carriedTiming[i]);
    }
    // Held before the list goes back to the spare ones, as redo has only this to rebuild the
    // timing from.
    carried.Hold(*savedTiming, carriedTiming);
    const bool set = carriedTiming.empty() || track.SetDurationParametersFromTree(carriedTiming);
    GiveValues(kept, carriedTiming);
    return set;
}

// Writes the whole saved list back in either mode, whatever the first perform carried.
bool DurationParameterSave::undo() {
    return track.RestoreDurationParameters(*savedTiming);
}

// `saved` stays null when the store holds no curve of this kind or the kind has no valid frame
// name.
FrameParameterSave::FrameParameterSave(ITrackAdjustments& trackToUse, int kindToUse, int modeToUse)
    : track(trackToUse), kind(kindToUse), mode(modeToUse) {
    CurveStores& stores = track.GetCurveStores();
    if (stores.Held(kind) != nullptr && SongTrackCurves::FrameName(kind).isValid()) {
        // Records of edits that leave the curve alone share one copy of it.
        saved = stores.Save(kind);
        savedAt = stores.Revision(kind);
    }
    size = UnitsForBytes(64 + Bytes(saved != nullptr ? saved->values.size() : 0));
}

bool FrameParameterSave::Restore() {
    CurveStores& stores = track.GetCurveStores();
    if (stores.Held(kind) == nullptr) return false;
    if (saved == nullptr) {
        // Nothing was saved, so the curve goes back to having no values.
        stores.Resize(kind, 0);
        return true;
    }
    // The store gets the revision at which it last held this curve and returns the one to remember
    // for the next restore.
    savedAt = stores.Restore(kind, saved, savedAt);
    return true;
}

// Sends the curve to the engine in every mode, even where it was left alone, because the engine
// has just been given a new score.
bool FrameParameterSave::perform() {
    CurveStores& stores = track.GetCurveStores();
    if (stores.Held(kind) == nullptr) return false;
    if (mode == 1) stores.Clear(kind);
    if (mode == 0) Restore();
    return track.SendFrameParameterToEngine(kind);
}

// In mode 2 and above the stored curve is not touched, but it is still sent again.
bool FrameParameterSave::undo() {
    if (track.GetCurveStores().Held(kind) == nullptr) return false;
    if (mode == 0 || mode == 1) Restore();
    return track.SendFrameParameterToEngine(kind);
}

// Members are set up in the order of their declaration, so `duration` comes before `track` and has
// to take the argument. The curves are added in the body, where the member is ready.
BufferForParameterSaveAction::BufferForParameterSaveAction(ITrackAdjustments& trackToUse, int durationMode,
                                                           int frameMode)
    : duration(trackToUse, durationMode), track(trackToUse) {
    for (const auto& curve : cantelo::CurveKinds)
        frames.push_back(std::make_unique<FrameParameterSave>(track, curve.kind, frameMode));
}

// Summed in 64 bits and capped, so that many large curves can't turn the size negative.
int BufferForParameterSaveAction::getSizeInUnits() const {
    int64_t units = duration.getSizeInUnits();
    for (const auto& frame : frames) units += frame->getSizeInUnits();
    return static_cast<int>(std::min<int64_t>(units, INT32_MAX));
}

// Shared by perform and undo, with the score already in its new or restored state. The first step
// that fails ends the run, and the steps after it are not tried.
bool BufferForParameterSaveAction::Apply(bool performing) {
    // A track without a voice has nothing in the engine to keep in step: its score
    // edits and their undo succeed, and its adjustments wait untouched for a voice.
    if (!track.IsEditable()) return true;
    // Undo and redo change the engine as the edit did, so they keep the audio thread out
    // too, from the new analysed score on.
    const ITrackAdjustments::ScoreEditBracket edit(track);
    // Comes first because the matching needs the labels of the new score.
    if (!track.AnalyseScoreForEngine()) return false;
    // The matching ahead takes place only when performing; undo needs no match, as it writes back
    // saved values.
    if (performing) duration.MatchNewPhonemes();
    // The engine gets the score before the timing and curves that belong to it.
    if (!track.SendAnalysedScoreToEngine()) return false;
    if (!(performing ? duration.perform() : duration.undo())) return false;
    for (const auto& frame : frames)
        if (!(performing ? frame->perform() : frame->undo())) return false;
    // Sent last, so that listeners find the score, timing and curves in agreement.
    track.GetScore().sendChangeMessage();
    return true;
}

// Both actions hold a counted reference, so the buffer lives until the last of them leaves the
// undo history.
ParameterSaveActionBeforeScoreChange::ParameterSaveActionBeforeScoreChange(
    ITrackAdjustments&, BufferForParameterSaveAction::Ptr sharedBuffer)
    : buffer(std::move(sharedBuffer)) {}

ParameterSaveActionAfterScoreChange::ParameterSaveActionAfterScoreChange(ITrackAdjustments&,
                                                                         BufferForParameterSaveAction::Ptr sharedBuffer)
    : buffer(std::move(sharedBuffer)) {}

// The buffer is made before the owner is told of the replacement, so it saves the old state. Mode
// 1 for the curves makes the closing action clear them.
void RunScoreReplace(ITrackAdjustments& track, const juce::String& name, const std::function<void()>& change) {
    juce::UndoManager& undoManager = track.GetUndoManager();
    undoManager.beginNewTransaction(name);
    BufferForParameterSaveAction::Ptr buffer = new BufferForParameterSaveAction(track, 0, 1);
    // Added before the score's own changes because JUCE undoes a transaction from its last action
    // to its first: on undo this one runs when the old notes are back. Redo runs forwards, so the
    // closing action finds the new notes.
    undoManager.perform(new ParameterSaveActionBeforeScoreChange(track, buffer));
    track.BeginScoreReplace();
    change();
    track.EndScoreReplace();
    undoManager.perform(new ParameterSaveActionAfterScoreChange(track, buffer));
}

// Starts no transaction of its own. Curve mode 0 puts the curves back as they were when the change
// opened.
BufferForParameterSaveAction::Ptr OpenScoreChange(ITrackAdjustments& track) {
    BufferForParameterSaveAction::Ptr buffer = new BufferForParameterSaveAction(track, 0, 0);
    track.GetUndoManager().perform(new ParameterSaveActionBeforeScoreChange(track, buffer));
    return buffer;
}

// Has to get the buffer that OpenScoreChange returned, as its tracker followed the notes in
// between.
void CloseScoreChange(ITrackAdjustments& track, BufferForParameterSaveAction::Ptr buffer) {
    track.GetUndoManager().perform(new ParameterSaveActionAfterScoreChange(track, std::move(buffer)));
}

bool RunTrackScoreChange(ITrackAdjustments& track, const juce::String& name, const std::function<bool()>& change) {
    // Held until the function returns, so it spans the change and both actions. Apply opens a
    // further bracket inside it.
    const ITrackAdjustments::ScoreEditBracket edit(track);
    track.ClearAnalysedLengthKnown();
    track.GetUndoManager().beginNewTransaction(name);
    const auto buffer = OpenScoreChange(track);
    const bool result = change();
    // Closed even when change() returned false: whatever it did stays in the undo step, with the
    // timing carried over.
    CloseScoreChange(track, buffer);
    return result;
}

// Unlike RunTrackScoreChange, takes everything back when change() refuses.
bool RunTrackMarkChange(ITrackAdjustments& track, const juce::String& name, bool replacesScore,
                        const std::function<bool()>& change) {
    const ITrackAdjustments::ScoreEditBracket edit(track);
    track.ClearAnalysedLengthKnown();
    juce::UndoManager& undoManager = track.GetUndoManager();
    undoManager.beginNewTransaction(name);
    BufferForParameterSaveAction::Ptr buffer = new BufferForParameterSaveAction(track, 0, 0);
    if (!undoManager.perform(new ParameterSaveActionBeforeScoreChange(track, buffer))) return false;
    if (replacesScore) track.BeginScoreReplace();
    if (!change()) {
        // What the track did before it refused goes back, and no undo step is left.
        undoManager.undoCurrentTransactionOnly();
        // Comes after the rollback, so the owner sees that as part of the replacement too.
        if (replacesScore) track.EndScoreReplace();
        return false;
    }
    if (replacesScore) track.EndScoreReplace();
    undoManager.perform(new ParameterSaveActionAfterScoreChange(track, buffer));
    return true;
}

}  // namespace cantelo
