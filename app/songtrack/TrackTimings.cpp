#include "app/songtrack/TrackTimings.h"

#include "app/songedits/SongTrackCurves.h"
#include "app/songedits/TimingDifferences.h"
#include "app/songedits/TimingSpacing.h"
#include "app/songtrack/EngineCallLock.h"

namespace cantelo {

using SongTrackCurves::kNone;
using SongTrackCurves::kTimingKind;

TrackTimings::TrackTimings(ISingerEngine& engine, const juce::CriticalSection& trackLock)
    : singer(engine), lock(trackLock) {}

bool TrackTimings::ReadDefaults() {
    const EngineCallLock scopedLock(lock, !singer.IsStagedForCaller());
    if (singer.UnsetParameter(kTimingKind) != 0) return false;
    return singer.GetParameter(kTimingKind, defaults, kNone, kNone, true) == 0;
}

void TrackTimings::Get(std::vector<double>& out, bool defaultsWanted) {
    out = Held(defaultsWanted);
}

const std::vector<double>& TrackTimings::Held(bool defaultsWanted) {
    if (defaultsWanted) return defaults;
    if (current.size() != defaults.size()) current = defaults;
    return current;
}

void TrackTimings::DecodeSaved(const juce::ValueTree& timing) {
    DecodeTimingDifferences(timing, defaults, current);
}

bool TrackTimings::SetCurrent(const std::vector<double>& values, bool asHeldBefore) {
    // The current timing set again is spaced from a copy: the spacing writes into it.
    if (&values == &current) {
        const std::vector<double> again = values;
        return SetCurrent(again, asHeldBefore);
    }
    const bool asItStood =
        asHeldBefore && values.size() == defaults.size() && TimingSpacing::IsSpaced(values, defaults);
    if (asItStood) {
        current = values;
    } else if (keepsSpacing) {
        if (!spacing.Space(values, defaults, current)) return false;
    } else {
        current = values;
        if (!TimingSpacing::SnapAndSpace(current, defaults)) return false;
    }
    return singer.SetParameter(kTimingKind, current) == 0;
}

void TrackTimings::KeepSpacing(bool keep) {
    keepsSpacing = keep;
    spacing.Forget();
}

void TrackTimings::Clear() {
    defaults.clear();
    current.clear();
}

}  // namespace cantelo
