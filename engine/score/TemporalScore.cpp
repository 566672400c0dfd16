/*
 * Turns each incoming score call into a heap record whose Write makes the same call on another
 * sink, so replaying is a walk over the list. The list holds raw pointers and owns them; replacing
 * a span moves ownership from one score to another. Beside the records it keeps how many at either
 * end are unchanged since the last mark, from which the changed middle is worked out on request.
 */
#include "engine/score/TemporalScore.h"

#include <algorithm>
#include <atomic>
#include <cstddef>

namespace nwsinger2 {

namespace {

// Marks of every score tell apart: a mark of one score is never taken for another's.
std::atomic<uint64_t> lastMark{0};

}  // namespace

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

void TemporalScore::WriteEvents(IScoreWritable& sink, size_t first, size_t end) {
    // An end past the list is cut back, and a first at or past end replays nothing.
    end = std::min(end, records_.size());
    for (size_t k = first; k < end; ++k) records_[k]->Write(sink);
}

uint64_t TemporalScore::MarkEvents() {
    // Counting starts at 1, which leaves 0 free to mean no mark. A new mark replaces the old one,
    // so only the latest can be asked about.
    mark_ = ++lastMark;
    followed_ = true;
    countAtMark_ = records_.size();
    sameAtStart_ = countAtMark_;
    sameAtEnd_ = countAtMark_;
    return mark_;
}

bool TemporalScore::GetEventsChangedSince(uint64_t mark, EventSpan& span) const {
    if (mark == 0 || mark != mark_ || !followed_) return false;
    const size_t shared = std::min(countAtMark_, records_.size());
    const size_t start = std::min(sameAtStart_, shared);
    const size_t end = std::min(sameAtEnd_, shared - start);
    // With 10 records at the mark and 2 from index 4 replaced by 3, both ends keep 4 and the span
    // is {4, 2, 3}. With nothing replaced it is {10, 0, 0}, as the start is counted first and the
    // end gets only what remains.
    span = {start, countAtMark_ - start - end, records_.size() - start - end};
    return true;
}

void TemporalScore::ReplaceRecords(size_t first, size_t count, TemporalScore& from) {
    // Swapping nothing for nothing must not shrink the unchanged ends. Both are measured on the
    // old list, before any record goes.
    if (count != 0 || !from.records_.empty()) {
        sameAtStart_ = std::min(sameAtStart_, first);
        sameAtEnd_ = std::min(sameAtEnd_, records_.size() - first - count);
    }
    from.followed_ = false;
    // Room for the new records first, so that nothing can fail once the old are gone.
    records_.reserve(records_.size() - count + from.records_.size());
    // Taken after the reserve, which may move the storage and invalidate earlier iterators.
    const auto begin = records_.begin() + static_cast<std::ptrdiff_t>(first);
    const auto end = begin + static_cast<std::ptrdiff_t>(count);
    for (auto record = begin; record != end; ++record) deleter_.Delete(*record);
    if (from.records_.size() == count) {
        std::copy(from.records_.begin(), from.records_.end(), begin);
    } else {
        records_.insert(records_.erase(begin, end), from.records_.begin(), from.records_.end());
    }
    // These pointers now belong to this list, so they are dropped without deleting; otherwise both
    // scores would delete them.
    from.records_.clear();
}

void TemporalScore::ClearData() {
    followed_ = false;
    for (ITempData* record : records_) deleter_.Delete(record);
    records_.clear();
}

}  // namespace nwsinger2
