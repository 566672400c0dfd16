/*
 * Gives tests a track whose edits and engine calls come to nothing, while its score, tempo track,
 * undo manager and curve stores are real objects. The change runners and the engine sends report
 * failure, and the getters that fill a list empty it. State put into the held objects stays there
 * between calls, so a derived test track need override only the calls its test watches.
 */
#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/document/Score.h"
#include "app/document/TempoTrack.h"
#include "app/songedits/CurveStores.h"
#include "app/songedits/ITrackAdjustments.h"

namespace cantelo {

// A track that holds a score of no marks and curve stores, and does nothing else: each
// test track overrides what it is about.
class IdleTrack : public ITrackAdjustments {
public:
    // Returns without calling the function passed in, so a test that needs the change made must
    // override this.
    bool RunScoreChange(const juce::String&, const std::function<bool()>&) override { return false; }
    bool RunMarkChange(const juce::String&, bool, const std::function<bool()>&) override { return false; }
    void RestartRendering() override {}
    Score& GetScore() override { return score; }
    // Can hand out a mutable track from a const method because constness of a unique_ptr does not
    // extend to what it points to.
    TempoTrack& GetTempoTrack() const override { return *tempo; }
    juce::UndoManager& GetUndoManager() override { return undoManager; }
    bool IsEditable() const override { return true; }
    bool SyncScoreToEngine() override { return false; }
    void ClearAnalysedLengthKnown() override {}
    void GetDurationParameters(std::vector<double>& out, bool) override { out.clear(); }
    void GetDurationLabels(std::vector<std::string>& out) const override { out.clear(); }
    bool SetDurationParametersFromTree(const std::vector<double>&) override { return false; }
    bool RestoreDurationParameters(const std::vector<double>&) override { return false; }
    // Looks in the same stores GetCurveStores returns, so a change made through either is seen by
    // both.
    std::vector<double>* GetCurveStore(int kind) override { return stores.Find(kind); }
    CurveStores& GetCurveStores() override { return stores; }
    int GetFrameCount() override { return 0; }
    void FitCurveStore(int) override {}
    void GetFrameParameters(int, std::vector<double>& out, bool, int, int, bool) override { out.clear(); }
    bool SendFrameParameterToEngine(int) override { return false; }
    void BeginScoreReplace() override {}
    void EndScoreReplace() override {}

    Score score{nullptr, nullptr, nullptr};
    CurveStores stores;

protected:
    void OpenEdit() const override {}
    void CloseEdit() const override {}

private:
    std::unique_ptr<TempoTrack> tempo = std::make_unique<TempoTrack>();
    juce::UndoManager undoManager;
};

}  // namespace cantelo
