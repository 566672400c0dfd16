#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/document/PhonemeReadingChange.h"
#include "app/songedits/IScoreChangeFrame.h"
#include "app/songedits/TimingListChange.h"

namespace cantelo {

class CurveStores;
class KeptEditTiming;
class Score;
class TempoTrack;

// What the records that keep a song track's timing and curves with its notes, and the
// edits that move them, reach of the track: its score, the timing and curve stores and
// the engine they are sent to.
class ITrackAdjustments : public IScoreChangeFrame {
public:
    // The frame of every edit: the track's owner keeps the audio thread off the engine
    // from the outermost bracket's opening to its close, on every way out of the edit.
    class EditBracket {
    public:
        explicit EditBracket(const ITrackAdjustments& track) : track(track) { track.OpenEdit(); }
        ~EditBracket() { track.CloseEdit(); }
        EditBracket(const EditBracket&) = delete;
        EditBracket& operator=(const EditBracket&) = delete;

    private:
        const ITrackAdjustments& track;
    };

    // The frame of a score or mark change: the owner keeps the audio thread off the
    // engine only from the edit's first change to the engine (the analysed score, a
    // curve, the timing) to the close, so the song as it was plays on while the new
    // one is converted and analysed. A plain bracket inside keeps it off at once.
    class ScoreEditBracket {
    public:
        explicit ScoreEditBracket(const ITrackAdjustments& track) : track(track) { track.OpenEditUntilEngineChange(); }
        ~ScoreEditBracket() { track.CloseEdit(); }
        ScoreEditBracket(const ScoreEditBracket&) = delete;
        ScoreEditBracket& operator=(const ScoreEditBracket&) = delete;

    private:
        const ITrackAdjustments& track;
    };

    virtual Score& GetScore() = 0;
    virtual TempoTrack& GetTempoTrack() const = 0;
    virtual juce::UndoManager& GetUndoManager() = 0;
    // A voice is loaded and its analyser acquired.
    virtual bool IsEditable() const = 0;
    // Analyses the score again and hands the analysis to the engine.
    virtual bool SyncScoreToEngine() = 0;
    // The same in two steps: the analysis, with the engine's labels made and the
    // analysed phonemes written into the notes while the old song still plays; then
    // the handing to the engine, false without an analysis made since the last. A
    // track that does not split them does it all in the second.
    virtual bool AnalyseScoreForEngine() { return true; }
    virtual bool SendAnalysedScoreToEngine() { return SyncScoreToEngine(); }
    // The song's length is read again from the engine when next asked for.
    virtual void ClearAnalysedLengthKnown() = 0;

    // Timing: five values per phoneme label, seconds; the analysed defaults or the
    // user's. Set keeps neighbours apart and snaps values near their defaults; Restore
    // puts back a list the track held before as it stood.
    virtual void GetDurationParameters(std::vector<double>& out, bool defaults) = 0;
    virtual void GetDurationLabels(std::vector<std::string>& out) const = 0;
    // The labels GetDurationLabels copies, where the track holds them as they are (null
    // where it does not); valid until the track's next analysis.
    virtual const std::vector<std::string>* HeldDurationLabels() const { return nullptr; }
    // A number that changes whenever the held labels are written again (0: not known).
    virtual uint64_t DurationLabelsRevision() const { return 0; }
    // How the held labels differ from those of revision `since`, the change's states
    // being revisions (not known where the track cannot tell).
    virtual PhonemeReadingChange DurationLabelsChange(uint64_t /*since*/) const { return {}; }
    // The list GetDurationParameters copies, where the track holds it as it is (null where
    // it does not, or has none); valid until the track's timing next changes.
    virtual const std::vector<double>* HeldDurationParameters(bool /*defaults*/) { return nullptr; }
    // The user's timing GetDurationParameters copies, as a list the track never changes
    // once handed out (null where the track does not hold it so).
    virtual std::shared_ptr<const std::vector<double>> SharedDurationParameters() { return nullptr; }
    // Whether `timing` is, bit for bit, `defaults`, where the two are the lists the track
    // holds (as HeldDurationParameters and SharedDurationParameters give them) and it can
    // tell without comparing them whole; false where it cannot.
    virtual bool KnowsTimingIsDefaults(const std::vector<double>& /*defaults*/, const std::vector<double>& /*timing*/,
                                       bool& /*same*/) {
        return false;
    }
    // Where `defaults` is the very list the track holds as its defaults (as
    // HeldDurationParameters gives it) and the track numbers its defaults: change.now names
    // them and, where the track knows how they stand to the defaults it held before,
    // change tells it (change.since not 0). False where it does not number them.
    virtual bool NumbersDefaultTiming(const std::vector<double>& /*defaults*/, TimingListChange& /*change*/) {
        return false;
    }
    // Tells that `values`, the list the next SetDurationParametersFromTree sets, is named
    // change.now and stands to the list named change.since as change tells (since 0: not
    // known how); a track that keeps its last timing set spaces only what changed.
    virtual void TellTimingChange(const std::vector<double>& /*values*/, const TimingListChange& /*change*/) {}
    virtual bool SetDurationParametersFromTree(const std::vector<double>& values) = 0;
    virtual bool RestoreDurationParameters(const std::vector<double>& values) = 0;
    // What one edit's timing record leaves to the next edit's; null where the track keeps
    // nothing, and each edit works it all out from the whole song.
    virtual KeptEditTiming* GetKeptEditTiming() { return nullptr; }

    // Curves: the store of a kind on the 10-tick grid (null for a kind without a curve),
    // brought to the song's length (in grid steps) by Fit; a run of its values (the
    // engine's with fromEngine); sending the store to the engine. The stores themselves
    // follow the stretches written through their own calls; a store reached through
    // GetCurveStore counts as changed throughout.
    virtual std::vector<double>* GetCurveStore(int kind) = 0;
    virtual CurveStores& GetCurveStores() = 0;
    virtual int GetFrameCount() = 0;
    virtual void FitCurveStore(int kind) = 0;
    virtual void GetFrameParameters(int kind, std::vector<double>& out, bool fromEngine, int first, int count,
                                    bool option) = 0;
    virtual bool SendFrameParameterToEngine(int kind) = 0;

    // The owner is told before and after the notes or marks the song's timing rests on
    // are replaced wholesale.
    virtual void BeginScoreReplace() = 0;
    virtual void EndScoreReplace() = 0;

protected:
    virtual void OpenEdit() const = 0;
    virtual void OpenEditUntilEngineChange() const { OpenEdit(); }
    virtual void CloseEdit() const = 0;
};

}  // namespace cantelo
