/*
 * Forwards the public calls to the implementation object, which holds the entries and does the
 * work. The three loaders also pass through a guard that turns any exception into a failure code
 * with an empty list. Byte buffers are only read during the call.
 */
#include "synthesisdata/NWSynthesisDataManager.h"

#include "synthesisdata/NWSynthesisDataManagerImpl.h"
#include "synthesisdata/Streams.h"
#include "synthesisdata/SynthesisDataResult.h"

namespace nwsynthesisdata {

namespace {

// No exception crosses the manager, and no half-read file is offered.
template <typename Load>
uint64_t GuardedLoad(NWSynthesisDataManagerImpl& impl, Load load) {
    try {
        return load();
    } catch (...) {
        // Drops the entries added before the exception. A failure that the reader returns as a
        // code does not come through here, so the entries it left stay in the list.
        impl.Clear();
        return kSynthesisDataFailed;
    }
}

}  // namespace

NWSynthesisDataManager::NWSynthesisDataManager() : impl_(std::make_unique<NWSynthesisDataManagerImpl>()) {}

// The header only declares the implementation class, so the destructor has to be defined here,
// where the type is complete.
NWSynthesisDataManager::~NWSynthesisDataManager() = default;

uint64_t NWSynthesisDataManager::GetSize() const {
    return impl_->entries.size();
}

uint64_t NWSynthesisDataManager::GetType(uint64_t index) const {
    return impl_->GetType(index);
}

uint64_t NWSynthesisDataManager::GetTrackInfo(uint64_t index, NWTrackInfo& info) const {
    return impl_->GetTrackInfo(index, info);
}

uint64_t NWSynthesisDataManager::GetSingerData(uint64_t index, NWSingerData& data) const {
    return impl_->GetSingerData(index, data);
}

uint64_t NWSynthesisDataManager::GetNotes(uint64_t index, std::vector<NWAudioEvent>& events) const {
    return impl_->GetNotes(index, events);
}

uint64_t NWSynthesisDataManager::LoadXml(const void* bytes, uint64_t size) {
    // Tested before the guard, so a null pointer leaves the current entries alone.
    if (!bytes) return kSynthesisDataFailed;
    // The XML reader takes a stream, so the bytes are first written to one in memory. It is a
    // local of the lambda and lives until the reader returns. Running out of memory here is caught
    // by the guard too.
    return GuardedLoad(*impl_, [&] {
        MemoryStream stream;
        stream.Write(bytes, size);
        stream.ResetReadPosition();
        return impl_->LoadXml(stream);
    });
}

uint64_t NWSynthesisDataManager::LoadJson(const void* bytes, uint64_t size) {
    // A null pointer is passed on as it is; the implementation tests it before using the bytes,
    // and the entries stay.
    return GuardedLoad(*impl_, [&] { return impl_->LoadJson(static_cast<const char*>(bytes), size); });
}

uint64_t NWSynthesisDataManager::LoadUst(const void* bytes, uint64_t size) {
    return GuardedLoad(*impl_, [&] { return impl_->LoadUst(static_cast<const char*>(bytes), size); });
}

uint64_t NWSynthesisDataManager::SaveXml(std::ostream& stream) const {
    return impl_->SaveXml(stream);
}

uint64_t NWSynthesisDataManager::SaveXmlTrack(std::ostream& stream, uint64_t index) const {
    return impl_->SaveXmlTrack(stream, index);
}

uint64_t NWSynthesisDataManager::SetTrackInfo(uint64_t row, const NWTrackInfo& info) {
    return impl_->SetTrackInfo(row, info);
}

uint64_t NWSynthesisDataManager::SetSingerData(uint64_t row, const NWSingerData& data) {
    return impl_->SetSingerData(row, data);
}

uint64_t NWSynthesisDataManager::SetNotes(uint64_t row, const std::vector<NWAudioEvent>& events) {
    return impl_->SetNotes(row, events);
}

}  // namespace nwsynthesisdata
