#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "synthesisdata/NWSynthesisDataEntry.h"
#include "synthesisdata/Streams.h"

namespace nwsynthesisdata {

// The entries of one import or export, in track order, and the project's
// master volume. The readers fill it; the writer reads it.
class NWSynthesisDataManagerImpl {
public:
    // Deletes every entry with its singer and talker data.
    void Clear();

    uint64_t GetType(uint64_t index) const;
    uint64_t GetTrackInfo(uint64_t index, NWTrackInfo& info) const;
    uint64_t GetSingerData(uint64_t index, NWSingerData& data) const;
    uint64_t GetNotes(uint64_t index, std::vector<NWAudioEvent>& events) const;

    // A row at or past the end first grows the list with default entries.
    uint64_t SetTrackInfo(uint64_t row, const NWTrackInfo& info);
    // The entry becomes a singer track with its own copy of data.
    uint64_t SetSingerData(uint64_t row, const NWSingerData& data);
    // The entry becomes an audio track with a copy of the events.
    uint64_t SetNotes(uint64_t row, const std::vector<NWAudioEvent>& events);

    // A project or track file; number errors throw.
    uint64_t LoadXml(IInputStream& stream);
    // 5 for a null text, nothing changed.
    uint64_t LoadJson(const char* text, uint64_t size);
    uint64_t LoadUst(const char* text, uint64_t size);
    uint64_t SaveXml(std::ostream& stream) const;
    uint64_t SaveXmlTrack(std::ostream& stream, uint64_t index) const;

    double masterVolume = 0;
    std::vector<NWSynthesisDataEntry> entries;

private:
    NWSynthesisDataEntry& EntryAt(uint64_t row);
};

}  // namespace nwsynthesisdata
