/*
 * Draws a time line's bar grid and a song's notes, mapping the seconds from start to end linearly
 * onto the area's width. The tempo track converts between ticks and seconds, and the children of
 * the time-signature tree give the bar lengths. Neither method changes the tracks or sets a
 * colour, so the caller chooses the colour first.
 */
#include "app/hostaudio/TimelineDrawing.h"

#include "app/common/CommonUtilities.h"
#include "app/common/ScoreIds.h"
#include "app/common/TickTime.h"
#include "app/document/TempoTrack.h"
#include "app/document/TimeSignatureTrack.h"

namespace cantelo {

namespace {

constexpr int kWholeNoteTicks = 4 * TickTime::kTicksPerQuarterNote;
constexpr int kSixteenthTicks = TickTime::kTicksPerQuarterNote / 4;

// Seconds per pixel below which bars are no longer thinned out to every fifth, and
// below which every tenth gives way to every fifth, every fiftieth to every tenth.
constexpr double kEveryBarBelow = 0.075;
constexpr double kEveryFifthBarBelow = 0.1;
constexpr double kEveryTenthBarBelow = 0.5;
constexpr double kBeatLinesBelow = 0.05;
constexpr double kSixteenthTicksBelow = 0.005;

constexpr float kLabelGap = 5.0f;
constexpr float kBeatTickShare = 0.3f;
constexpr float kSixteenthTickShare = 0.15f;

// The highest note drawn at the area's top; each note below it is one hundredth of the
// height lower.
constexpr int kTopNoteNumber = 103;
constexpr float kNoteRows = 100.0f;

// The beat is counted from its segment's start, and the three conditions add up. At 0.2 seconds
// per pixel in 4/4 the beat must be a multiple of 20 and of 40, so every tenth bar remains; from
// 0.5 on it is every fiftieth.
bool IsBarShown(int beat, int beats, double secondsPerPixel) {
    return (beat % (5 * beats) == 0 || secondsPerPixel < kEveryBarBelow) &&
           (beat % (10 * beats) == 0 || secondsPerPixel < kEveryFifthBarBelow) &&
           (beat % (50 * beats) == 0 || secondsPerPixel < kEveryTenthBarBelow);
}

}  // namespace

TimelineDrawing::TimelineDrawing(const TempoTrack& tempo, const TimeSignatureTrack& timeSignatures)
    : tempoTrack(tempo), timeSignatureTrack(timeSignatures) {}

// The beats of every time-signature segment that meets the view are walked in order,
// counting bars from the start of the time line so that the labels number every bar
// even where lines are thinned out. Beats wholly left of the view are only counted.
void TimelineDrawing::DrawBarGrid(juce::Graphics& g, juce::Rectangle<float> area, double start, double end,
                                  bool backgroundStyle) const {
    const float width = area.getWidth();
    // Written as a negated comparison so that a NaN bound also leaves here, before the divisions
    // below.
    if (!(end > start) || width <= 0.0f) return;
    const double secondsPerPixel = (end - start) / width;
    // For a view from 10 to 20 seconds that is 500 wide, a tick at 12 seconds lands at x 100.
    const auto xOf = [&](int tick) {
        return static_cast<float>(width / (end - start) * (tempoTrack.ClockToSeconds(tick) - start));
    };
    const float top = area.getY();
    const float height = area.getHeight();
    const bool sixteenths = !backgroundStyle && secondsPerPixel < kSixteenthTicksBelow;
    const juce::Font font = g.getCurrentFont();

    const int startTick = tempoTrack.SecondsToClock(start);
    const int endTick = tempoTrack.SecondsToClock(end);
    const juce::ValueTree& signatures = timeSignatureTrack.tree;
    const int count = signatures.getNumChildren();
    juce::int64 barNumber = 0;

    // Marks begin one sixteenth after the beat and stop before the next one, so a quarter-note
    // beat gets three and an eighth-note beat one.
    const auto drawSixteenths = [&](juce::int64 tick, int beatTicks) {
        for (juce::int64 s = tick + kSixteenthTicks; s < tick + beatTicks; s += kSixteenthTicks)
            g.fillRect(xOf(static_cast<int>(s)) - 0.5f, top + (1.0f - kSixteenthTickShare) * height, 1.0f,
                       kSixteenthTickShare * height);
    };

    for (int k = 0; k < count; ++k) {
        const juce::ValueTree signature = signatures.getChild(k);
        const int segStart = signature[ScoreIds::Clock];
        const int beats = signature[ScoreIds::Beats];
        const int beatType = signature[ScoreIds::BeatType];
        // A zero here would be a divisor below. A segment skipped this way adds no bars to the
        // numbering.
        if (beats <= 0 || beatType <= 0) continue;
        const int beatTicks = kWholeNoteTicks / beatType;
        if (beatTicks <= 0) continue;
        const juce::int64 barTicks = static_cast<juce::int64>(beats) * beatTicks;
        const int segEnd = k + 1 < count ? static_cast<int>(signatures.getChild(k + 1)[ScoreIds::Clock]) : endTick;
        // Rounded up, so a bar cut short by the next signature still counts: ten beats of 4/4 make
        // three bars.
        const juce::int64 bars = segEnd > segStart ? (segEnd - segStart + barTicks - 1) / barTicks : 0;
        if (startTick >= segEnd) {
            barNumber += bars;
            continue;
        }
        if (segStart >= endTick) break;

        // Beats that end before the view starts show nothing, not even a sixteenth.
        juce::int64 beat = startTick > segStart ? (startTick - segStart) / beatTicks : 0;
        // Counts the bar lines before the first beat walked. Starting at beat 5 of 4/4 gives 2,
        // for beats 0 and 4; starting at beat 4 gives 1, because the loop counts that line itself.
        barNumber += (beat + beats - 1) / beats;
        const juce::int64 lastBeat = bars * beats;
        for (; beat < lastBeat; ++beat) {
            const juce::int64 tick = segStart + beat * beatTicks;
            if (tick > endTick) break;
            const bool barLine = beat % beats == 0;
            // Only the first beat walked can start left of the view. Its own line is not drawn,
            // but its later sixteenths may already be visible.
            if (tick < startTick) {
                if (barLine) ++barNumber;
                if (sixteenths) drawSixteenths(tick, beatTicks);
                continue;
            }
            const float x = xOf(static_cast<int>(tick));
            if (barLine) {
                if (IsBarShown(static_cast<int>(beat), beats, secondsPerPixel)) {
                    if (backgroundStyle) {
                        g.fillRect(x - 1.0f, top, 2.0f, height);
                    } else {
                        g.fillRect(x - 0.5f, top, 1.0f, height);
                        const juce::String label(barNumber + 1);
                        g.drawText(label,
                                   juce::Rectangle<float>(x + kLabelGap, top, font.getStringWidthFloat(label), height),
                                   juce::Justification::left, false);
                    }
                }
                ++barNumber;
            } else if (secondsPerPixel < kBeatLinesBelow) {
                // In the background style a beat is a full-height line half as wide as a bar line,
                // otherwise a tick over the lowest 30 percent of the height.
                if (backgroundStyle)
                    g.fillRect(x - 0.5f, top, 1.0f, height);
                else
                    g.fillRect(x - 0.5f, top + (1.0f - kBeatTickShare) * height, 1.0f, kBeatTickShare * height);
            }
            if (sixteenths) drawSixteenths(tick, beatTicks);
        }
    }
}

void TimelineDrawing::DrawSongNotes(const juce::ValueTree& notes, juce::Graphics& g, juce::Rectangle<int> area,
                                    double start, double end) const {
    if (!(end > start)) return;
    const double scale = area.getWidth() / (end - start);
    const float rowHeight = static_cast<float>(area.getHeight()) / kNoteRows;
    for (const auto& note : notes) {
        const int clock = note[ScoreIds::Clock];
        const double noteStart = tempoTrack.ClockToSeconds(clock);
        // Notes must be ordered by Clock, since the first one starting at or after the end stops
        // the drawing.
        if (noteStart >= end) break;
        const double noteEnd = tempoTrack.ClockToSeconds(clock + static_cast<int>(note[ScoreIds::Duration]));
        // An earlier note that has ended is passed over without stopping, as later ones can still
        // reach the view.
        if (start > noteEnd) continue;
        const int number = CommonUtilities::GetNoteNumber(note);
        // With a height of 200 each row is 2 high, so note 60 is drawn at (103 - 60) * 2 = 86.
        g.fillRect(static_cast<float>((noteStart - start) * scale), (kTopNoteNumber - number) * rowHeight,
                   static_cast<float>((noteEnd - noteStart) * scale), 1.0f);
    }
}

}  // namespace cantelo
