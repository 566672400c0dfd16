#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "synthesisdata/NWSynthesisDataManager.h"
#include "synthesisdata/NWSingerData.h"

namespace cantelo {

// What an import dialog lists before a song-data load: the parsed file and the
// entries that are singer tracks.
struct ImportPreviewData {
    enum Status { kUsable = 0, kUnreadable = 1, kRejected = 2, kNoSingerTrack = 3 };
    enum Format { kQspXml = 0, kUst = 1, kJson = 2 };

    int status = kUnreadable;
    std::unique_ptr<nwsynthesisdata::NWSynthesisDataManager> manager;
    std::vector<int64_t> singerTracks;
};

ImportPreviewData GetImportPreviewData(const juce::String& path, int format);
// The preview's first entry as song data: 0, or 4 when the manager refuses it.
int GetImportedSingerData(const ImportPreviewData& preview, nwsynthesisdata::NWSingerData& data);

}  // namespace cantelo
