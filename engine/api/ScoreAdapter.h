#pragma once

#include <cstdint>
#include <string>

#include "engine/api/INWScore.h"
#include "engine/score/IScoreWritable.h"

namespace nwsinger2 {

// Turns the engine's score events back into public score calls on a target
// (not owned). A call the target refuses throws, naming the event, so that a
// copy stops at the first refusal.
class ScoreAdapter : public IScoreWritable {
public:
    // ticksPerQuarter: the resolution of the incoming durations.
    ScoreAdapter(INWScore& target, uint64_t ticksPerQuarter);

    // The target takes UTF-8 only; nothing to pass on.
    void SetEncoding(const std::string& encoding) override;
    void AddTempoMark(double tempo) override;
    void AddBeatMark(const ScoreBeat& beat) override;
    void AddDynamicsMark(const ScoreDynamics& dynamics) override;
    void AddKeyMark(const ScoreKey& key) override;
    void StartCrescendo() override;
    void StartDiminuendo() override;
    void StopCrescendo() override;
    void StopDiminuendo() override;
    void AddNote(const ScoreNote& note) override;

private:
    void AddWedge(uint64_t wedge, const char* refusal);
    uint64_t ToTargetTicks(uint64_t duration) const;

    INWScore* target_;
    uint64_t ticksPerQuarter_;
};

}  // namespace nwsinger2
