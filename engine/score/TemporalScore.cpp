#include "engine/score/TemporalScore.h"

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

void TemporalScore::ClearData() {
    for (ITempData* record : records_) deleter_.Delete(record);
    records_.clear();
}

}  // namespace nwsinger2
