/*
 * Keeps two timing lists, the engine's defaults and the user's, and moves them to and from the
 * engine. ReadDefaults must come first, since SetCurrent spaces the user's values against the
 * defaults and Held falls back to them. To avoid whole-list work, the old defaults are set aside
 * so that a later read can patch just the changed span, the spacing is kept between calls, and a
 * flag remembers that the engine already sings its defaults. The user's list sits behind a shared
 * pointer and is replaced, not written, while someone else holds it.
 */
#include "app/songtrack/TrackTimings.h"

#include <utility>

#include "app/songedits/SameBitRuns.h"
#include "app/songedits/SongTrackCurves.h"
#include "app/songedits/TimingDifferences.h"
#include "app/songedits/TimingSpacing.h"
#include "app/songtrack/EngineCallLock.h"

namespace cantelo {

using SongTrackCurves::kNone;
using SongTrackCurves::kTimingKind;

TrackTimings::TrackTimings(ISingerEngine& engine, const juce::CriticalSection& trackLock)
    : singer(engine), lock(trackLock) {}

void TrackTimings::SetDefaultsAside() {
    // Clear followed by ReadDefaults comes here twice; the second call finds nothing to move and
    // must not replace the list already set aside with an empty one.
    if (defaults.empty() && defaultsAnalysis == 0) return;
    asideDefaults.swap(defaults);
    asideAnalysis = std::exchange(defaultsAnalysis, 0);
    defaults.clear();
    readChangeKnown = false;
}

bool TrackTimings::ReadDefaults() {
    engineHoldsDefaults.store(false);
    currentSpaced = false;
    SetDefaultsAside();
    const EngineCallLock scopedLock(lock, !singer.IsStagedForCaller());
    if (singer.UnsetParameter(kTimingKind) != 0) return false;
    ISingerEngine::DefaultTimingChange change;
    const bool known = keepsDefaultsRead && singer.LastDefaultTimingChange(change);
    // The defaults read after the analysis before are those the engine's answer is about
    // when the numbers say so: only the span it changed is read into them.
    bool spanRead = known && asideAnalysis != 0 && change.since == asideAnalysis &&
                    change.first <= asideDefaults.size() && change.before <= asideDefaults.size() - change.first;
    if (spanRead) {
        // Resizes the span so that the values after it land at their new indices. With 10 values,
        // first 4, before 2 and after 5, three zeros go in at index 6, giving 13 values, and
        // indices 4 to 8 are then read from the engine. With before 3 and after 1, indices 5 and 6
        // are erased, leaving 8.
        const auto at = asideDefaults.begin() + static_cast<std::ptrdiff_t>(change.first);
        if (change.after > change.before)
            asideDefaults.insert(at + static_cast<std::ptrdiff_t>(change.before), change.after - change.before, 0.0);
        else
            asideDefaults.erase(at + static_cast<std::ptrdiff_t>(change.after),
                                at + static_cast<std::ptrdiff_t>(change.before));
        spanRead = singer.ReadDefaultTiming(change.first, change.after, asideDefaults.data() + change.first);
        if (spanRead) defaults.swap(asideDefaults);
        asideDefaults.clear();
        asideAnalysis = 0;
    }
    // A span that could not be used or read falls back to reading the whole list.
    if (!spanRead && singer.GetParameter(kTimingKind, defaults, kNone, kNone, true) != 0) return false;
    defaultsAnalysis = keepsDefaultsRead ? change.now : 0;
    readChangeKnown = spanRead;
    readChange = change;
    engineHoldsDefaults.store(keepsEngineDefaults);
    return true;
}

bool TrackTimings::NumbersDefaults(TimingListChange& change) const {
    if (defaultsAnalysis == 0) return false;
    change = {0, defaultsAnalysis, 0, 0, 0};
    // The remembered change is handed out only while it describes the defaults now held; otherwise
    // since stays 0.
    if (readChangeKnown && readChange.now == defaultsAnalysis) change = readChange;
    return true;
}

void TrackTimings::KeepDefaultsRead(bool keep) {
    keepsDefaultsRead = keep;
    asideDefaults.clear();
    asideAnalysis = 0;
    defaultsAnalysis = 0;
    readChangeKnown = false;
}

void TrackTimings::Get(std::vector<double>& out, bool defaultsWanted) {
    out = Held(defaultsWanted);
}

std::vector<double>& TrackTimings::Writable(bool keepValues) {
    currentSpaced = false;
    // More than one owner means the list was shared out or is held by the spacing, so a separate
    // one is started. With keepValues false, an unshared list still contains its old values, and
    // the caller has to overwrite them.
    if (current.use_count() > 1)
        current =
            keepValues ? std::make_shared<std::vector<double>>(*current) : std::make_shared<std::vector<double>>();
    return *current;
}

const std::vector<double>& TrackTimings::Held(bool defaultsWanted) {
    if (defaultsWanted) return defaults;
    // Only the length decides whether the user's timing fits; on a mismatch the defaults are
    // copied over it.
    if (current->size() != defaults.size()) Writable(false) = defaults;
    return *current;
}

std::shared_ptr<const std::vector<double>> TrackTimings::Share() {
    Held(false);
    return current;
}

void TrackTimings::DecodeSaved(const juce::ValueTree& timing) {
    DecodeTimingDifferences(timing, defaults, Writable(true));
}

bool TrackTimings::SetCurrent(const std::vector<double>& values, bool asHeldBefore,
                              const TimingListChange* valuesChange) {
    // The current timing set again is spaced from a copy: the spacing writes into it.
    if (&values == current.get()) {
        // The copy has another address than the held list, so the call below does not come back
        // into this branch.
        const std::vector<double> again = values;
        return SetCurrent(again, asHeldBefore, valuesChange);
    }
    const bool asItStood =
        asHeldBefore && values.size() == defaults.size() && TimingSpacing::IsSpaced(values, defaults);
    if (asItStood) {
        Writable(false) = values;
    } else if (keepsSpacing) {
        // The kept spacing holds the list it hands out as well, so the track never writes
        // it in place: a spacing that comes out as the last one shares that list.
        std::shared_ptr<std::vector<double>> spaced;
        // Cleared first and set again only on success, so a failed spacing cannot make
        // CurrentIsDefaults rely on it.
        currentSpaced = false;
        TimingListChange defaultsChange;
        const bool numbered = NumbersDefaults(defaultsChange);
        const bool done = spacing.Space(values, defaults, spaced, numbered ? &defaultsChange : nullptr, valuesChange);
        current = std::move(spaced);
        if (!done) return false;
        currentSpaced = true;
    } else {
        std::vector<double>& timing = Writable(false);
        timing = values;
        if (!TimingSpacing::SnapAndSpace(timing, defaults)) return false;
    }
    // The defaults set over the engine's own timing would leave it singing what it sings:
    // the engine is spared the whole list and its comparison.
    if (engineHoldsDefaults && CurrentIsDefaults()) return true;
    // Dropped before the call, so the flag does not claim the defaults even if the engine refuses
    // the list.
    engineHoldsDefaults.store(false);
    return singer.SetParameter(kTimingKind, *current) == 0;
}

bool TrackTimings::CurrentIsDefaults() {
    // The spacing's own answer counts only while the held list is the one it handed out and
    // neither list was written since; otherwise the values are compared.
    if (currentSpaced && spacing.HandedOut(current)) return spacing.SameAsDefaults();
    return SameBitRuns::Same(*current, defaults);
}

void TrackTimings::KeepSpacing(bool keep) {
    currentSpaced = false;
    keepsSpacing = keep;
    spacing.Forget();
}

void TrackTimings::KeepEngineDefaults(bool keep) {
    keepsEngineDefaults = keep;
    engineHoldsDefaults.store(false);
}

void TrackTimings::Clear() {
    engineHoldsDefaults.store(false);
    currentSpaced = false;
    SetDefaultsAside();
    // Lists handed out by Share keep their values: a shared list is replaced by an empty one, and
    // only an unshared one is emptied in place.
    Writable(false).clear();
}

}  // namespace cantelo
