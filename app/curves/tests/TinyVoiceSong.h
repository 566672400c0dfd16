#pragma once

#include "app/curves/tests/CurvePanelFixture.h"
#include "app/songtrack/tests/InstalledTinyVoice.h"

namespace cantelo {

// A short song sung by the tiny test voice on the engine's own singer, with the
// editor's view over all of it.
struct TinyVoiceSong {
    TinyVoiceSong() : wrapper(true, nullptr, nullptr, nullptr, nullptr) {
        NoteTrack& notes = wrapper.GetScore().noteTrack;
        const char* lyrics[] = {SongTrackTesting::kSa, SongTrackTesting::kKu, SongTrackTesting::kRa,
                                SongTrackTesting::kSa, SongTrackTesting::kKu, SongTrackTesting::kRa};
        const int pitches[] = {69, 69, 71, 69, 69, 71};
        int clock = 960;
        for (int i = 0; i < 6; ++i) {
            const int duration = i == 2 || i == 5 ? 960 : 480;
            EXPECT_TRUE(notes.Add(NoteTrack::MakeEvent(clock, duration, lyrics[i], pitches[i], 0, 3, false, false,
                                                       false, 1, false),
                                  nullptr));
            clock += duration;
        }
        loaded = wrapper.LoadVoice(SongTrackTesting::TinyVoice());
        wrapper.GetUndoManager().clearUndoHistory();
        main.visibleStartClock = 0;
        // The notes and a beat of the silence after them.
        main.visibleEndClock = clock + 960;
        // Pitch panels follow the note area's view: here about 200 Hz to 1,200 Hz.
        main.visibleTop = -0.21;
        main.visibleBottom = 0.1;
    }

    NWSingerWrapper wrapper;
    bool loaded = false;
    ControlPanelStatus control;
    MainPanelStatus main;
};

}  // namespace cantelo
