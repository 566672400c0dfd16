/*
 * Keeps the list of track entries and enforces which kind of data each may give out. Getters check
 * the index first, then the kind, and copy into the caller's object only on success. Setters reach
 * their row through EntryAt, which grows the list on demand, and the data setters also fix the
 * entry's kind. Loading and saving are handed to the reader or writer of each format, which works
 * on this object.
 */
#include "synthesisdata/NWSynthesisDataManagerImpl.h"

#include "synthesisdata/QspProjectReader.h"
#include "synthesisdata/QspWriter.h"
#include "synthesisdata/SvpProject.h"
#include "synthesisdata/SynthesisDataResult.h"
#include "synthesisdata/UstReader.h"

namespace nwsynthesisdata {

void NWSynthesisDataManagerImpl::Clear() {
    entries.clear();
}

uint64_t NWSynthesisDataManagerImpl::GetType(uint64_t index) const {
    return index < entries.size() ? entries[index].kind : kTrackKindNone;
}

uint64_t NWSynthesisDataManagerImpl::GetTrackInfo(uint64_t index, NWTrackInfo& info) const {
    if (index >= entries.size()) return kSynthesisDataIndexOutOfRange;
    info = entries[index].trackInfo;
    return kSynthesisDataSuccess;
}

uint64_t NWSynthesisDataManagerImpl::GetSingerData(uint64_t index, NWSingerData& data) const {
    if (index >= entries.size()) return kSynthesisDataIndexOutOfRange;
    const NWSynthesisDataEntry& entry = entries[index];
    if (entry.kind != kTrackKindSinger) return kSynthesisDataFailed;
    // An entry can be marked as a singer before it has data, so this case has its own code.
    if (!entry.singerData) return kSynthesisDataNoSingerData;
    // The result needs no test, because CopyTo returns success in every case.
    entry.singerData->CopyTo(data);
    return kSynthesisDataSuccess;
}

uint64_t NWSynthesisDataManagerImpl::GetNotes(uint64_t index, std::vector<NWAudioEvent>& events) const {
    if (index >= entries.size()) return kSynthesisDataIndexOutOfRange;
    if (entries[index].kind != kTrackKindAudio) return kSynthesisDataFailed;
    events = entries[index].audioEvents;
    return kSynthesisDataSuccess;
}

uint64_t NWSynthesisDataManagerImpl::SetTrackInfo(uint64_t row, const NWTrackInfo& info) {
    // The kind is not touched: a row created by this call stays kTrackKindNone until singer data
    // or notes are set.
    EntryAt(row).trackInfo = info;
    return kSynthesisDataSuccess;
}

uint64_t NWSynthesisDataManagerImpl::SetSingerData(uint64_t row, const NWSingerData& data) {
    // Copy first: the caller may hand in the entry's own data.
    auto copy = std::make_unique<NWSingerData>();
    data.CopyTo(*copy);
    // Fetched only after the copy is complete, so an exception while copying leaves the list as it
    // was.
    NWSynthesisDataEntry& entry = EntryAt(row);
    entry.talkParts.clear();
    entry.singerData = std::move(copy);
    entry.kind = kTrackKindSinger;
    return kSynthesisDataSuccess;
}

uint64_t NWSynthesisDataManagerImpl::SetNotes(uint64_t row, const std::vector<NWAudioEvent>& events) {
    // The events may be the entry's own list, or belong to another entry that moves when EntryAt
    // grows the vector, so they are copied before either can happen.
    std::vector<NWAudioEvent> copy = events;
    NWSynthesisDataEntry& entry = EntryAt(row);
    // An audio entry keeps no singer or talk data from an earlier use of the row.
    entry.singerData.reset();
    entry.talkParts.clear();
    entry.audioEvents = std::move(copy);
    entry.kind = kTrackKindAudio;
    return kSynthesisDataSuccess;
}

uint64_t NWSynthesisDataManagerImpl::LoadXml(IInputStream& stream) {
    return ReadQspProject(*this, stream);
}

uint64_t NWSynthesisDataManagerImpl::LoadJson(const char* text, uint64_t size) {
    if (!text) return kSynthesisDataFailed;
    // The explicit size keeps zero bytes inside the text and means that the buffer needs no
    // terminator.
    return ReadSvpProject(*this, std::string(text, size));
}

uint64_t NWSynthesisDataManagerImpl::LoadUst(const char* text, uint64_t size) {
    if (!text) return kSynthesisDataFailed;
    return ReadUstProject(*this, std::string(text, size));
}

uint64_t NWSynthesisDataManagerImpl::SaveXml(std::ostream& stream) const {
    return SaveQspProject(*this, stream);
}

uint64_t NWSynthesisDataManagerImpl::SaveXmlTrack(std::ostream& stream, uint64_t index) const {
    return SaveQspTrack(*this, stream, index);
}

NWSynthesisDataEntry& NWSynthesisDataManagerImpl::EntryAt(uint64_t row) {
    // With one entry present, row 3 grows the list to four; rows 1 and 2 become default entries
    // without a kind, each with its own random id. Growing may move the entries, so references
    // taken earlier must not be used afterwards.
    if (row >= entries.size()) entries.resize(row + 1);
    return entries[row];
}

}  // namespace nwsynthesisdata
