#include "engine/score/TemporalScore.h"

#include <algorithm>
#include <cstddef>

namespace nwsinger2 {

TemporalScore::~TemporalScore() {
    TemporalScore::ClearData();
}

void TemporalScore::SetEncoding(const std::string& encoding) {
    AppendRecord(std::make_unique<EncodingSetter>(encoding));
}

void TemporalScore::AddTempoMark(double tempo) {
    AppendRecord(std::make_unique<TempoChanger>(tempo));
}

void TemporalScore::AddBeatMark(const ScoreBeat& beat) {
    AppendRecord(std::make_unique<BeatChanger>(beat));
}

void TemporalScore::AddDynamicsMark(const ScoreDynamics& dynamics) {
    AppendRecord(std::make_unique<DynamicsChanger>(dynamics));
}

void TemporalScore::AddKeyMark(const ScoreKey& key) {
    AppendRecord(std::make_unique<KeyChanger>(key));
}

void TemporalScore::StartCrescendo() {
    AppendRecord(std::make_unique<CrescendoStarter>());
}

void TemporalScore::StartDiminuendo() {
    AppendRecord(std::make_unique<DiminuendoStarter>());
}

void TemporalScore::StopCrescendo() {
    AppendRecord(std::make_unique<CrescendoStopper>());
}

void TemporalScore::StopDiminuendo() {
    AppendRecord(std::make_unique<DiminuendoStopper>());
}

void TemporalScore::AddNote(const ScoreNote& note) {
    AppendRecord(std::make_unique<NoteAdder>(note));
}

void TemporalScore::Write(IScoreWritable& sink) {
    for (ITempData* record : records_) record->Write(sink);
}

void TemporalScore::ReplaceRecords(size_t first, size_t count, TemporalScore& from) {
    // Room for the new records first, so that nothing can fail once the old are gone.
    records_.reserve(records_.size() - count + from.records_.size());
    const auto begin = records_.begin() + static_cast<std::ptrdiff_t>(first);
    const auto end = begin + static_cast<std::ptrdiff_t>(count);
    for (auto record = begin; record != end; ++record) deleter_.Delete(*record);
    if (from.records_.size() == count) {
        std::copy(from.records_.begin(), from.records_.end(), begin);
    } else {
        records_.insert(records_.erase(begin, end), from.records_.begin(), from.records_.end());
    }
    from.records_.clear();
}

void TemporalScore::ClearData() {
    for (ITempData* record : records_) deleter_.Delete(record);
    records_.clear();
}

}  // namespace nwsinger2
