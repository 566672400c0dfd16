/*
 * Turns time signatures into the list of beats visible on a tick axis, with running measure
 * numbers. Stretches that end before the visible part are counted by division, and the others are
 * stepped through beat by beat. The measure count and the hidden lanes' indices only move forward,
 * so signatures and lane clocks must be in ascending order.
 */
#include "app/marks/RulerWalk.h"

#include <algorithm>

namespace cantelo {

namespace RulerWalk {

namespace {

// The marks of each hidden lane inside [from, to), each lane walked once per ruler
// with a running index, the beats coming in clock order.
class HiddenLaneCursor {
public:
    explicit HiddenLaneCursor(const std::vector<HiddenLane>& hiddenLanes)
        : lanes(hiddenLanes), next(hiddenLanes.size(), 0) {}

    // Each index stops at the first clock not before from, so calls must come with rising from. A
    // lane adds its letter once, however many marks it has in the range.
    juce::String LettersIn(int from, int to) {
        juce::String letters;
        for (size_t lane = 0; lane < lanes.size(); ++lane) {
            const auto& clocks = lanes[lane].clocks;
            size_t& i = next[lane];
            while (i < clocks.size() && clocks[i] < from) ++i;
            if (i < clocks.size() && clocks[i] < to) letters << lanes[lane].letter;
        }
        return letters;
    }

private:
    // Only a reference, so the caller's vector must outlive the cursor.
    const std::vector<HiddenLane>& lanes;
    std::vector<size_t> next;
};

}  // namespace

std::vector<Beat> Walk(const std::vector<Signature>& signatures, const TickAxis& axis,
                       const std::vector<HiddenLane>& hiddenLanes) {
    std::vector<Beat> beats;
    if (axis.IsEmpty()) return beats;
    HiddenLaneCursor hidden(hiddenLanes);
    int measuresBefore = 0;
    for (size_t s = 0; s < signatures.size(); ++s) {
        const Signature& signature = signatures[s];
        if (signature.beats <= 0 || signature.beatType <= 0) continue;
        // At least 1, because a length of 0 would divide by zero below and never advance the beat
        // loop.
        const int beatLength = std::max(1, kTicksPerWholeNote / signature.beatType);
        const int measureLength = signature.beats * beatLength;
        const int end = s + 1 < signatures.size() ? signatures[s + 1].clock : axis.last;
        if (end <= axis.first) {
            // Rounded up, since a measure cut short by the next signature still counts: a stretch
            // of two and a half measures adds 3.
            measuresBefore += std::max(0, (end - signature.clock + measureLength - 1) / measureLength);
            continue;
        }
        if (signature.clock >= axis.last) break;
        // Starts at the signature even if that lies left of the axis, so that k and measuresBefore
        // are right at the first visible beat.
        for (int k = 0, clock = signature.clock; clock < end && clock < axis.last; ++k, clock += beatLength) {
            const bool startsMeasure = k % signature.beats == 0;
            if (clock >= axis.first) {
                Beat beat;
                beat.clock = clock;
                beat.x = axis.TickToX(clock);
                beat.width = axis.TickToX(clock + beatLength) - beat.x;
                beat.startsMeasure = startsMeasure;
                beat.measure = measuresBefore + (startsMeasure ? 1 : 0);
                // In 4/4 the second test holds at k = 0, 20 and 40, the first, sixth and eleventh
                // measure of the stretch.
                beat.showsNumber = startsMeasure && (beat.width > kNumberedBeatWidth || k % (5 * signature.beats) == 0);
                beat.hiddenMarks = hidden.LettersIn(clock, clock + beatLength);
                beats.push_back(beat);
            }
            // Raised after the first beat is stored, which is why that beat adds 1 itself and the
            // later beats of the measure do not.
            if (startsMeasure) ++measuresBefore;
        }
    }
    return beats;
}

}  // namespace RulerWalk

}  // namespace cantelo
