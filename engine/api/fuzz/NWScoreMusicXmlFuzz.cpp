#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/api/INWScore.h"
#include "engine/api/NWScore.h"
#include "engine/core/MemoryStream.h"
#include "engine/score/SingerScore.h"

// Any bytes as a MusicXML file given to the public score: loading may only
// refuse with 2 (unreadable) or 5 (a document the reader gives up on), never
// crash or report an unknown failure; whatever loaded must copy out through
// the public calls and write back as MusicXML. A span of its events replaced by
// another load of the same bytes, or by a note and a rest, is taken or refused
// (5, nothing changed) and leaves a score that still copies out and writes back.

namespace {

class AcceptingScore : public nwsinger2::INWScore {
public:
    int AddKeyMark(uint64_t mode, int32_t) override { return mode <= 1 ? 0 : Fail(); }
    int AddBeatMark(uint64_t beats, uint64_t beatType) override { return beats && beatType ? 0 : Fail(); }
    int AddTempoMark(double tempo) override { return tempo > 0 ? 0 : Fail(); }
    int AddDynamicsMark(uint64_t dynamics) override { return dynamics <= 10 ? 0 : Fail(); }
    int AddWedgeMark(uint64_t wedge) override { return wedge <= 3 ? 0 : Fail(); }
    int AddNote(uint64_t duration, const std::string&, uint64_t, bool, bool, uint64_t tie, uint64_t slur,
                uint64_t syllabic, bool, uint64_t language) override {
        return duration && tie <= 2 && slur <= 2 && syllabic <= 3 && language <= 7 ? 0 : Fail();
    }
    int AddRest(uint64_t duration) override { return duration ? 0 : Fail(); }

private:
    static int Fail() { __builtin_trap(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nwsinger2::NWScore score;
    const int loaded = score.LoadMusicXml(data, size);
    if (loaded != 0 && loaded != 2 && loaded != 5) __builtin_trap();
    AcceptingScore copy;
    if (score.CopyTo(copy) != 0) __builtin_trap();

    const size_t events = score.GetEventCount();
    const size_t first = size > 0 ? data[0] % (events + 2) : 0;
    const size_t count = size > 1 ? data[1] % (events + 2) : 0;
    nwsinger2::NWScore again;
    again.LoadMusicXml(data, size);
    nwsinger2::NWScore played;
    played.AddNote(960, "a", 60, false, false, 0, 0, 3, false, 0);
    played.AddRest(480);
    for (nwsinger2::NWScore* replacement : {&again, &played}) {
        const size_t before = score.GetEventCount();
        const size_t added = replacement->GetEventCount();
        const int replaced = score.ReplaceEvents(first, count, *replacement);
        if (replaced == 0) {
            if (first + count > before || score.GetEventCount() != before - count + added ||
                replacement->GetEventCount() != 0)
                __builtin_trap();
        } else if (replaced != 5 || score.GetEventCount() != before || replacement->GetEventCount() != added) {
            __builtin_trap();
        }
        if (score.CopyTo(copy) != 0) __builtin_trap();
    }
    nwsinger2::MemoryStream written;
    score.GetSingerScore().WriteMusicXml(written);
    return 0;
}
