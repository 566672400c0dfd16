/*
 * Passes the timeline's paint requests on to the code that does the drawing. The time scale and
 * the background grid share one worker and differ only in a style flag, while a track's content is
 * sent by its recorded type either to the note drawing or to the audio track's processor.
 */
#include "app/hostaudio/AudioController.h"
#include "app/hostaudio/AudioTrackProcessor.h"
#include "app/singer/Singer.h"

namespace cantelo {

void AudioController::DrawTimeScale(juce::Graphics& g, juce::Rectangle<float> area, double start, double end) {
    DrawBarGrid(g, area, start, end, false);
}

void AudioController::DrawGrid(juce::Graphics& g, juce::Rectangle<float> area, double start, double end) {
    DrawBarGrid(g, area, start, end, true);
}

void AudioController::DrawTrackContent(int track, juce::Graphics& g, juce::Rectangle<int> area, double start,
                                       double end, int event) {
    // The check must come first, because the records are then indexed without a bounds check. A
    // type other than the two below draws nothing, and event matters only for audio tracks.
    if (!IsValidIndex(track)) return;
    if (GetTrackInfos()[static_cast<size_t>(track)].type == SongTrack)
        DrawSongTrackNotes(track, g, area, start, end);
    else if (GetTrackInfos()[static_cast<size_t>(track)].type == AudioTrack)
        DrawAudioEvent(track, g, area, start, end, event);
}

void AudioController::DrawBarGrid(juce::Graphics& g, juce::Rectangle<float> area, double start, double end,
                                  bool backgroundStyle) {
    timelineDrawing.DrawBarGrid(g, area, start, end, backgroundStyle);
}

void AudioController::DrawSongTrackNotes(int track, juce::Graphics& g, juce::Rectangle<int> area, double start,
                                         double end) {
    // The lookup gives null for other tracks and bad indices, so a direct call then paints
    // nothing.
    if (Singer* singer = GetSongTrackSinger(track))
        timelineDrawing.DrawSongNotes(singer->GetScore().noteTrack.tree, g, area, start, end);
}

void AudioController::DrawAudioEvent(int track, juce::Graphics& g, juce::Rectangle<int> area, double start, double end,
                                     int event) {
    if (auto* audio = GetAudioTrackProcessor(track)) audio->DrawEvent(event, g, area, start, end);
}

}  // namespace cantelo
