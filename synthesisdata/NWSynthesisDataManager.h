#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include "synthesisdata/NWSynthesisDataEntry.h"

namespace nwsynthesisdata {

class NWSynthesisDataManagerImpl;

// The exchange object between the host and other programs' project files: one
// entry per track (singer, talk or audio), in track order. An import fills it
// from a file's bytes; an export fills it row by row and writes it. Results
// are SynthesisDataResult codes.
class NWSynthesisDataManager {
public:
    NWSynthesisDataManager();
    ~NWSynthesisDataManager();
    NWSynthesisDataManager(const NWSynthesisDataManager&) = delete;
    NWSynthesisDataManager& operator=(const NWSynthesisDataManager&) = delete;

    uint64_t GetSize() const;
    // The entry's NWTrackKind; kTrackKindNone past the end too.
    uint64_t GetType(uint64_t index) const;
    // 4 past the end.
    uint64_t GetTrackInfo(uint64_t index, NWTrackInfo& info) const;
    // 4 past the end, 5 for another kind, 6 for a singer entry without data;
    // data's earlier content is replaced.
    uint64_t GetSingerData(uint64_t index, NWSingerData& data) const;
    // 4 past the end, 5 for another kind.
    uint64_t GetNotes(uint64_t index, std::vector<NWAudioEvent>& events) const;

    // Reads a project or track file from its bytes into a cleared list. 5 when
    // bytes is null (nothing changes); any failure gives 5, and a file that
    // breaks off in the middle (a number that is none) also leaves the list
    // empty. The entries read before a group the reader refuses stay.
    uint64_t LoadXml(const void* bytes, uint64_t size);
    // Reads an SVP project (JSON) into one entry per track; 5 for a null
    // pointer or a project that cannot be read, with the tracks before the
    // failing one kept.
    uint64_t LoadJson(const void* bytes, uint64_t size);
    // Reads a UST file into one singer entry; 5, with no entries, for a
    // null pointer or a file that cannot be read.
    uint64_t LoadUst(const void* bytes, uint64_t size);
    // The singer and audio entries as one whole project.
    uint64_t SaveXml(std::ostream& stream) const;
    // One entry as a track file; 4 past the end.
    uint64_t SaveXmlTrack(std::ostream& stream, uint64_t index) const;

    // The setters never fail: a row at or past the end grows the list with
    // default entries up to it.
    uint64_t SetTrackInfo(uint64_t row, const NWTrackInfo& info);
    uint64_t SetSingerData(uint64_t row, const NWSingerData& data);
    uint64_t SetNotes(uint64_t row, const std::vector<NWAudioEvent>& events);

private:
    std::unique_ptr<NWSynthesisDataManagerImpl> impl_;
};

}  // namespace nwsynthesisdata
