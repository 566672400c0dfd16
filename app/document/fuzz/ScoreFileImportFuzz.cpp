#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/document/Score.h"
#include "app/document/ScoreForNWScore.h"
#include "app/document/fuzz/ScoreChecks.h"
#include "engine/api/NWScore.h"
#include "synthesisdata/NWSingerData.h"
#include "synthesisdata/NWSynthesisDataManager.h"

// Any bytes as a score file (the first byte picks MusicXML, UST, SVP or a project)
// replayed into a song track's score the way a load does it: the replay never stops
// at a mark, the tracks keep only events they accept (tempos in range) in clock
// order, and the score writes back to the engine's score.

namespace cantelo {

namespace {

void Import(const nwsinger2::NWScore& loaded, bool keepTempo, bool keepMarks) {
    Score score(nullptr, nullptr, nullptr);
    {
        Score::ScoreForNWScore adapter(score, nullptr, 1, keepTempo, keepMarks);
        loaded.CopyTo(adapter);
    }
    if (!ScoreIsSound(score)) __builtin_trap();
    nwsinger2::NWScore written;
    if (!score.WriteToEngineScore(written, {}, false, false)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t format = data[0] % 4;
    const bool keepTempo = (data[0] & 4) != 0;
    const bool keepMarks = (data[0] & 8) != 0;
    const std::vector<uint8_t> file(data + 1, data + size);
    const void* bytes = file.empty() ? static_cast<const void*>("") : file.data();
    if (format == 0) {
        nwsinger2::NWScore loaded;
        if (loaded.LoadMusicXml(bytes, file.size()) == 0) Import(loaded, keepTempo, keepMarks);
        return 0;
    }
    nwsynthesisdata::NWSynthesisDataManager manager;
    const uint64_t result = format == 1   ? manager.LoadUst(bytes, file.size())
                            : format == 2 ? manager.LoadJson(bytes, file.size())
                                          : manager.LoadXml(bytes, file.size());
    if (result != 0) return 0;
    for (uint64_t entry = 0; entry < manager.GetSize(); ++entry) {
        nwsynthesisdata::NWSingerData singer;
        if (manager.GetSingerData(entry, singer) == 0) Import(singer.GetScore(), keepTempo, keepMarks);
    }
    return 0;
}

}  // namespace cantelo
