#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/document/AllSelectedVoicesMap.h"
#include "app/document/KeptAnalysisWrite.h"
#include "app/document/KeptEngineNotes.h"
#include "app/document/Score.h"
#include "app/songedits/CurveStores.h"
#include "app/songedits/ISongEdits.h"
#include "app/songedits/ITrackAdjustments.h"
#include "app/songedits/KeptEditTiming.h"
#include "app/songedits/MarkEdits.h"
#include "app/songedits/NoteEdits.h"
#include "app/songedits/SongTrackCurves.h"
#include "app/songedits/VowelAlignment.h"
#include "app/songtrack/IDurationParameter.h"
#include "app/songtrack/IFrameParameter.h"
#include "app/songtrack/IGlobalParameter.h"
#include "app/songtrack/IMusicalMark.h"
#include "app/songtrack/ISingerEngine.h"
#include "app/songtrack/ITrackLoadSteps.h"
#include "app/songtrack/KeptPhonemeReading.h"
#include "app/songtrack/NWAnalyzerResourcePool.h"
#include "app/songtrack/NWNeuralVoiceResourcePool.h"
#include "app/songtrack/SavedTrackState.h"
#include "app/songtrack/TrackFileRenders.h"
#include "app/songtrack/TrackPlayback.h"
#include "app/songtrack/TrackTimings.h"
#include "app/songtrack/VoiceFileCheck.h"
#include "app/songtrack/VoiceLoadProblem.h"
#include "engine/api/NWKeptAnalysis.h"
#include "engine/api/NWScore.h"

namespace cantelo {

class BufferForParameterSaveAction;

// One song track's bridge to the engine: its score, engine synthesizer, shared voice
// and analyser, the user's timing and curve adjustments and the global parameters.
// Every edit goes through it with undo; after each score change the whole score is
// analysed again and the analysed phonemes are written back into the notes.
//
// Threads: everything runs on the message thread (or, for an owner that gives its lock,
// under that lock) except the length getters the audio thread calls while the owner
// lets it render. Edits call onBeginEdit first (the owner
// keeps the audio thread out of the engine) and onEndEdit on every way out; so do the
// undo and redo of every action that changes what the engine holds. For an owner that
// allows it, score and mark changes call onBeginEdit only at their first change to the
// engine: until then the audio thread renders the song the engine still holds. An owner
// that also swaps engine states (onSwapEngineState) has those changes made into the
// engine's second state, and keeps the audio thread out only for the swap. The lock is
// held only around single engine calls that render or read what a render may use; no
// callback, listener or undo action runs under it.
class NWSingerWrapper : public IFrameParameter,
                        public IDurationParameter,
                        public IGlobalParameter,
                        public IMusicalMark,
                        public ISongEdits,
                        public ITrackAdjustments,
                        protected IFileRenderTrack,
                        private VoiceFileCheck::Owner,
                        private ITrackLoadSteps {
public:
    class VoiceListener {
    public:
        virtual ~VoiceListener() = default;
        virtual void VoiceChanged(juce::ValueTree voiceInformation, juce::ValueTree emotionList) = 0;
        virtual void VoiceHashCheckStarted() {}
        virtual void VoiceHashCheckCompleted(bool passed) { juce::ignoreUnused(passed); }
        virtual void EmotionListChanged(juce::ValueTree emotionList) { juce::ignoreUnused(emotionList); }
    };

    class DefaultNoteLanguageListener {
    public:
        virtual ~DefaultNoteLanguageListener() = default;
        virtual void DefaultNoteLanguageChanged() = 0;
    };

    static constexpr int kOwnUndoUnits = 524288;
    static constexpr uint64_t kDefaultSampleRate = 48000;

    // A null undo manager records the edits in the track's own; a null mark track makes
    // the score use one of its own. A null engine runs the engine's own singer.
    NWSingerWrapper(bool romajiMode, juce::UndoManager* undoManager, TempoTrack* tempoTrack,
                    TimeSignatureTrack* timeSignatureTrack, KeyTrack* keyTrack,
                    std::unique_ptr<ISingerEngine> engine = nullptr);
    virtual ~NWSingerWrapper();

    NWSingerWrapper(const NWSingerWrapper&) = delete;
    NWSingerWrapper& operator=(const NWSingerWrapper&) = delete;

    // For an owner that changes the song on threads other than the message thread
    // (under its own lock): the track's posted messages and change notifications then
    // read and change the song under that lock too. It must outlive the track.
    void SetOwnerLock(const juce::CriticalSection* ownerLockToUse) { ownerLock = ownerLockToUse; }

    // Copies the score into the engine, analyses it, hands the analysis to the engine
    // and writes the analysed and the default phonemes into the notes, once each. The
    // defaults are the phonemes just analysed, or where notes carry phonemes of their own
    // what the analysis gives beside them for the lyrics alone; the score is written and
    // analysed a second time, lyrics alone, only for a note whose lyric goes on after its
    // bracketed phonemes.
    bool SyncScoreToEngine() override;
    bool AnalyseScoreForEngine() override;
    bool SendAnalysedScoreToEngine() override;
    // How many times the track has written its score for the engine and had it analysed
    // (by SyncScoreToEngine, and by a project load for the notes' default phonemes).
    struct EngineSyncCounts {
        int conversions = 0;
        // Of the conversions, those that wrote only the notes changed since the last.
        int changedSpans = 0;
        int analyses = 0;
    };
    EngineSyncCounts GetEngineSyncCounts() const { return syncCounts; }
    // The engine score the next write of the changed notes goes into, while edit state
    // is kept; else null.
    const nwsinger2::NWScore* GetKeptEngineScore() const { return keptEngineScore.get(); }

    uint64_t GetLengthInSamples();
    // The length when the engine's timing has been read since the last edit, without
    // asking the engine (for the audio thread); false when it is not known.
    bool GetKnownLengthInSamples(uint64_t& length) const;
    double GetLengthInSeconds();
    int GetLengthInClocks();
    double GetScoreEndSeconds() const;
    // Reads the song length from the engine's timing.
    bool UpdateAnalysedLength();
    // The known length, else the one read from the engine's timing.
    bool AnalysedLength(double& seconds) const;

    bool SetSampleRate(uint64_t rate);
    // Kinds 0 tune, 1 vibrato amplitude, 2 vibrato frequency, 3 alpha, 4 huskiness; 5 for others.
    int SetGlobalParameterToEngine(int kind, double value);
    int SetVocoderLogF0Shift(double shift);
    // 0 for a kind the engine does not hold.
    double GetGlobalParameter(int kind) override;
    double GetTuningPitch() const override { return tuningShift; }
    bool IsEditable() const override;
    void GetGlobalInterpolationRatio(std::vector<double>& ratios) override;
    void AddGlobalParameterListener(juce::ValueTree::Listener* listener) override;
    void RemoveGlobalParameterListener(juce::ValueTree::Listener* listener) override;
    void ChangeGlobalInterpolationRatio(const std::vector<double>& ratios) override;
    void ChangeGlobalParameter(int kind, double value) override;
    void ChangeTuningPitch(double shift) override;

    bool GetRomajiMode() const override { return romajiMode; }
    void SetRomajiMode(bool mode) { romajiMode = mode; }
    int GetVoiceLanguage() const override { return voiceLanguage; }
    const std::vector<int64_t>& GetVoiceLanguages() const override { return voiceLanguages; }
    int64_t GetDefaultNoteLanguage() const override { return defaultNoteLanguage; }
    void SetDefaultNoteLanguage(int64_t code);
    bool IsScoreEdited() const;

    // Tree changes of a score edit go between the two.
    juce::ReferenceCountedObjectPtr<BufferForParameterSaveAction> BeginScoreChange();
    void EndScoreChange(juce::ReferenceCountedObjectPtr<BufferForParameterSaveAction> buffer);

    // Lyric marks of the voice's singing expressions become note properties.
    void ExtractSpecialSymbolsFromLyrics(juce::UndoManager* undoManager);

    // Voice and analyser. SetVoice loads the voice of a VoiceInformation tree into the
    // engine (no undo, no edit callbacks); an invalid tree leaves the track without one.
    // The voice's files must match the digests the tree names before the voice loads.
    bool SetVoice(juce::ValueTree newVoiceInformation);
    // Why the last SetVoice failed (kNone after one that loaded).
    const VoiceLoadProblem& GetVoiceLoadProblem() const { return voiceLoadProblem; }
    // For a change that puts the old voice back after the new one failed: the new one's
    // problem stays the one reported.
    void KeepVoiceLoadProblem(const VoiceLoadProblem& problem) { voiceLoadProblem = problem; }
    // The user's voice change (as VoiceLoad::Load): undoable once the track has a voice.
    bool LoadVoice(juce::ValueTree newVoiceInformation);
    void UnloadVoice();
    // Drops voice and analyser but keeps what the track holds, so ReloadVoice can
    // bring the engine side back.
    void ReleaseEngine();
    void ReloadVoice();
    // From the moment a voice loads until the check of its files has reported to the
    // message thread. Playback stays silent meanwhile.
    bool IsVoiceCheckRunning() const { return voiceCheck.IsRunning(); }
    // For renders that may wait (offline, never the audio thread of live playback):
    // waits up to timeoutMs for the running check's verdict, which the check's own
    // thread gives, so the message thread may wait too. Passed when no check runs.
    using VoiceCheckWait = VoiceFileCheck::Wait;
    VoiceCheckWait WaitForVoiceCheck(int timeoutMs) const { return voiceCheck.WaitForVerdict(timeoutMs); }
    // Takes the analyser of the voice's languages in the current mode; when none can be
    // made the track keeps the analyser it has (none without a voice).
    bool InitializeAnalyzer();
    bool HasVoice() const { return voice != nullptr; }
    juce::ValueTree GetVoiceInformation() const override { return voiceInformation; }
    juce::ValueTree GetEmotionList() const;

    void GetDurationParameters(std::vector<double>& out, bool defaults) override;
    const std::vector<double>* HeldDurationParameters(bool defaults) override;
    std::shared_ptr<const std::vector<double>> SharedDurationParameters() override;
    bool KnowsTimingIsDefaults(const std::vector<double>& defaults, const std::vector<double>& timing,
                               bool& same) override;
    bool NumbersDefaultTiming(const std::vector<double>& defaults, TimingListChange& change) override;
    void TellTimingChange(const std::vector<double>& values, const TimingListChange& change) override {
        toldTiming = &values;
        toldTimingChange = change;
    }
    void GetDurationLabels(std::vector<std::string>& out) const override { out = phonemeReading.phonemes; }
    const std::vector<std::string>* HeldDurationLabels() const override { return &phonemeReading.phonemes; }
    uint64_t DurationLabelsRevision() const override { return phonemeLabelsRevision; }
    PhonemeReadingChange DurationLabelsChange(uint64_t since) const override;
    // Off, every edit works out what it carries over from the whole song, keeping nothing
    // from the edit before.
    void KeepEditState(bool keep);
    // Off, every timing and curve send goes to the engine and the song's length is read
    // from the engine's timing whenever it is not known, never from the defaults the
    // track read.
    void KeepEngineTimingKnown(bool keep) {
        timings.KeepEngineDefaults(keep);
        keepsSentCurves = keep;
        ForgetSentCurves();
    }
    KeptEditTiming* GetKeptEditTiming() override { return keepsEditState ? &keptEditTiming : nullptr; }
    bool ChangeDurationParameters(const std::vector<double>& values, int first) override;
    using PhonemeTables = VowelPhonemeTables;
    // Over the notes that touch the tick range: each note's first vowel starts on the
    // note's start. One "Change Timing" step; nothing for an empty range.
    bool AlignVowelsToNotes(int lo, int hi, const PhonemeTables& tables);
    bool SetDurationParametersFromTree(const std::vector<double>& values) override;
    // A list that does not fit the analysis, or is not spaced, is set as new.
    bool RestoreDurationParameters(const std::vector<double>& values) override;

    std::vector<double>* GetCurveStore(int kind) override;
    CurveStores& GetCurveStores() override { return curveStores; }
    void FitCurveStore(int kind) override;
    int GetFrameCount() override;
    void GetFrameParameters(int kind, std::vector<double>& out, bool fromEngine, int first, int count,
                            bool option) override;
    double GetFrameParameterAt(int kind, bool fromEngine, int index) override;
    bool ChangeFrameParameters(int kind, const std::vector<double>& values, int first) override;
    bool ChangeVibrato(int kindA, const std::vector<double>& valuesA, int firstA, int kindB,
                       const std::vector<double>& valuesB, int firstB) override;
    void ReadFrameParameters(int kind, std::vector<double>& out, bool fromEngine, double begin, double end,
                             bool option);
    bool SendFrameParameterToEngine(int kind) override;
    bool SendFrameParametersToEngine();
    // On the audio thread, as the transport starts: the curves as they stand, with no
    // edit bracket. Nothing is sent (true) while a score edit is open, whose close sends
    // them; such an edit waits for a send already running before it changes anything.
    bool SendFrameParametersForPlayback();

    bool ChangeNotes(const std::vector<int>& indices, const std::vector<juce::ValueTree>& notes) override;
    bool AddNotes(const std::vector<juce::ValueTree>& notes) override;
    bool DeleteNotes(const std::vector<int>& indices) override;
    bool QuantizeNotes(const std::vector<int>& indices, int gridTicks) override;
    bool JoinNotes(const std::vector<int>& indices, const juce::ValueTree& joined) override;
    bool SplitNote(int index, const std::vector<juce::ValueTree>& pieces) override;

    // Playback, on the audio thread: renders exactly the block, from the frozen file while
    // the track is frozen, else through the engine as TrackPlayback does (silent while a
    // file render runs). 0 done or nothing to render, 1 failure.
    int RenderBlock(int64_t position, int numSamples, double rate, bool realtime, std::vector<double>& out,
                    bool* rendered);
    // Queues a render of the whole song into a WAV file on the engine's thread; format
    // 0 16-bit, 1 24-bit PCM, 2 32-bit float.
    bool SynthesizeToFile(const std::string& path, int format = 0) override;
    // The WAV export (WavFileExport), on the engine's thread. False, with nothing written,
    // when the render cannot start, also while a freeze or another export runs.
    bool SynthesizeToWavFile(const juce::String& path, int bitDepthCode) {
        return fileRenders.ExportWav(path, bitDepthCode);
    }
    bool IsExportingWavFile() const { return fileRenders.GetWavExport().IsRunning(); }
    // A freeze or a WAV export renders the song: neither can start now.
    bool IsRenderingToFile() const { return fileRenders.IsRendering(); }
    // Whether the last WAV export that ended replaced its target.
    bool LastWavExportSucceeded() const { return fileRenders.GetWavExport().LastSucceeded(); }
    void Stop();

    // Freezing (TrackFreeze): the song rendered once into a file that playback then reads.
    // 0 not frozen, 1 freezing, 2 frozen. Freeze is false while a WAV export runs.
    bool Freeze() { return fileRenders.Freeze(); }
    void Unfreeze() { fileRenders.GetFreeze().Unfreeze(); }
    bool IsFreezeOutdated() { return fileRenders.GetFreeze().IsOutdated(); }
    double GetFrozenSampleRate() const { return fileRenders.GetFreeze().GetFrozenSampleRate(); }
    FreezeState GetFreezeState() const { return fileRenders.GetFreeze().GetState(); }
    int64_t GetRenderedSamples() const { return fileRenders.GetRenderedSamples(); }
    juce::String GetFreezeDigest() const { return fileRenders.GetFreeze().GetDigest(); }
    juce::String GetFreezeFilePath() const { return fileRenders.GetFreeze().GetFilePath(); }

    // The track's saved state: its children of a state tree, and restoring them.
    void GetState(juce::ValueTree& target, bool withSnapshot);
    void GetStateWithSnapshot(juce::ValueTree& target) { GetState(target, true); }
    // A saved song longer than a track can hold is not loaded: the track is left without
    // notes, and the load's notices say why.
    void LoadScoreFromState(const juce::ValueTree& state);
    void RestoreRomajiMode(const juce::ValueTree& state);
    void SetGlobalParameters(const juce::ValueTree& tree) {
        SavedTrackState::CopyGlobalParameters(globalParameters, tree);
    }
    void SetParametersFromTree(const juce::ValueTree& param);
    // Finds the frozen render a saved state names; a state naming a render that is gone
    // loses the reference.
    void RestoreSnapshot(juce::ValueTree state);
    // Loads a saved track into this one (as ProjectLoad::Load).
    bool LoadProject(const juce::ValueTree& tree, const juce::ValueTree& newVoiceInformation, bool keepMarks,
                     bool transferTimings, bool newTransaction);
    void TransferSavedTimings(const std::vector<double>& saved, std::vector<double>& current, Score& savedScore,
                              bool tempoRemap);

    juce::UndoManager& GetUndoManager() override { return *undoManager; }
    Score& GetScore() override { return score; }
    const Score& GetScore() const { return score; }
    TempoTrack& GetTempoTrack() const override { return *score.tempoTrack; }
    juce::ValueTree GetGlobalParameters() const { return globalParameters; }
    ISingerEngine& GetEngine() { return *singer; }
    const juce::Uuid& GetTrackId() const { return trackId; }
    void ClearAnalysedLengthKnown() override { ForgetAnalysedLength(); }
    // What the last load of a file or a saved song changed or left out, and why a load
    // refused, one line each.
    const juce::StringArray& GetLoadNotices() const { return loadNotices; }
    bool IsAnalysedLengthKnown() const { return analysedLengthKnown.load(); }

    static int GetInstanceCount() { return instanceCount.load(); }

    bool AddMarks(const std::vector<juce::ValueTree>& marks, bool rederive) override;
    bool ChangeMarks(const std::vector<int>& indices, const std::vector<juce::ValueTree>& marks,
                     bool rederive) override;
    bool DeleteMarks(const std::vector<int>& indices, const juce::Identifier& type, bool rederive) override;
    // Every tempo mark gives way to the events, as one undo step "Change Mark" that keeps
    // the timing over the re-analysis; events the tempo track refuses are left out. False,
    // with nothing changed, when an event is not a tempo mark.
    bool ReplaceTempoMarks(const std::vector<juce::ValueTree>& events);
    // Renames every DoReMi note after the key in force at it, with undo.
    void UpdateMarkDerivedNotes();

    // Japanese notes written in Latin letters keep their pronunciation, written out as
    // phonemes. No undo step when the mode does not change; false, with nothing changed,
    // when the track's voice has no analyser for the new mode.
    bool ChangeAlphabetAnalysisSettings(bool mode) override;
    // Notes whose language the voice does not sing take the voice's language. One undo
    // step; false with nothing done for a voice language outside the table.
    bool ReassignNoteLanguage();

    // Delete is a Change without content, Paste a Change of a copy moved to the clock.
    bool CopyNotesAndParameters(std::pair<int, int> range, juce::ValueTree root) override;
    bool ChangeNotesAndParameters(const std::vector<std::pair<int, int>>& ranges, const juce::ValueTree& content,
                                  bool keepTempo) override;
    bool DeleteNotesAndParameters(const std::vector<std::pair<int, int>>& ranges, bool keepTempo);
    bool PasteNotesAndParameters(const juce::ValueTree& copied, int clock, bool keepTempo);
    bool ApplyNoteChanges(juce::ValueTree copied, int clockShift, int noteShift, std::pair<int, int> noteBounds,
                          std::pair<double, double> logF0Bounds, bool keepLyric) override;

    // Whole measures opened or closed at the clock, with everything after (as MeasureEdits).
    bool InsertMeasure(int clock, unsigned count);
    bool DeleteMeasure(int clock, unsigned count);

    std::function<void()> onBeginEdit;
    std::function<void()> onEndEdit;
    // For an owner whose onBeginEdit only keeps the audio thread off the engine (it
    // guards nothing else): score and mark changes call it at their first change to the
    // engine rather than at their opening, so playback goes on while they are analysed.
    void SetAudioOffDeferrable(bool deferrable) { audioOffDeferrable = deferrable; }
    // For an owner whose onEndEdit sends every curve to the engine: inside an edit the
    // curves are only kept, and go to the engine once, at the close.
    void SetCurvesSentAtClose(bool sentAtClose) { curvesSentAtClose = sentAtClose; }
    // Off, every curve goes to the engine whole, through the whole-curve set alone.
    void SendCurveSpans(bool send) {
        sendsCurveSpans = send;
        engineHolds.fill(0);
    }
    // For an owner that lets score changes play on (SetAudioOffDeferrable): the engine
    // keeps a second state of the song, each score change is made into it while the
    // first plays, and onSwapEngineState runs the swap of the two with the audio thread
    // kept out, the only span the change keeps it out.
    void SetEditsStagedWhilePlaying(bool staged) { singer->KeepStagedState(staged); }
    std::function<void(const std::function<void()>& swap)> onSwapEngineState;
    // For onSwapEngineState while the song plays, before the swap: asks the staged state,
    // without waiting, for the block before the one playback plays next (nextBlock gives
    // where that starts), until its workers have made it or a few milliseconds have gone.
    // Playback then reads on after the swap from frames made, not from none. False when
    // the block was not made in that time.
    bool PrimeStagedPlayback(const std::function<int64_t()>& nextBlock, int blockSamples);
    std::function<void()> onVoiceChanging;
    std::function<void(NWSingerWrapper*)> onBeginScoreReplace;
    std::function<void(NWSingerWrapper*)> onEndScoreReplace;
    std::function<void()> onSynthesisStarted;
    std::function<void()> onSynthesisFinished;

    juce::ListenerList<VoiceListener> voiceListeners;
    juce::ListenerList<DefaultNoteLanguageListener> defaultNoteLanguageListeners;

protected:
    // Held by the track's message-thread work while it reads or changes the song.
    class OwnerLockScope {
    public:
        explicit OwnerLockScope(const NWSingerWrapper& wrapper);
        ~OwnerLockScope();
        OwnerLockScope(const OwnerLockScope&) = delete;
        OwnerLockScope& operator=(const OwnerLockScope&) = delete;

    private:
        const juce::CriticalSection* held;
    };

    bool RunScoreChange(const juce::String& name, const std::function<bool()>& change) override;
    bool RunMarkChange(const juce::String& name, bool replacesScore, const std::function<bool()>& change) override;
    void RestartRendering() override;
    void BeginScoreReplace() override;
    void EndScoreReplace() override;
    void OpenEdit() const override;
    void OpenEditUntilEngineChange() const override;
    void CloseEdit() const override;
    // Inside an edit, keeps the audio thread off the engine from here to the close (a
    // no-op when it is already off or no edit is open): called before every change to
    // the engine that a score or mark change can make.
    void KeepAudioOffEngine() const;
    // The engine score to analyse: the kept one with the calls of the changed notes in
    // place of theirs where the edit can be bounded so, else the score written whole.
    nwsinger2::NWScore* WriteEngineScore(const juce::ValueTree& specialSymbols);
    void KeepPlaybackSendsOut() const;
    void StageEngineState() const;
    void SwapInStagedEngineState() const;
    // Sends the next block back to the play position; while an edit is staged, at its swap.
    void RestartPlayback() const;
    bool ReadAnalysedLength(double& seconds) const;
    // The length kept for the caller's song goes, to be read again when next asked, and
    // with it what is known of the engine's timing.
    void ForgetAnalysedLength() const;
    // The length alone, for a change of the timing that keeps track of the engine's.
    void ForgetKnownLength() const;
    void KeepAnalysedLength(double seconds) const;
    void KeepLengthOfEngineDefaults() const;
    // onceInEdit: frames the engine took earlier in the open edit, and holds since, are not
    // sent again (only the edit's own sends on the message thread say so).
    bool SendCurveToEngine(int kind, bool onceInEdit = false);
    // What the engine holds of the curves is no longer known: at each edit's open and
    // close, and before anything that may change its curves.
    void ForgetSentCurves() const;
    void ResetVoiceState();
    bool ReadDefaultDurationParameters();
    juce::ValueTree MakeStateAtFreeze() override;
    void CallOnMessageThread(std::function<void()> call) override;
    void FileRenderStarted() override {
        if (onSynthesisStarted) onSynthesisStarted();
    }
    void FileRenderFinished() override {
        if (onSynthesisFinished) onSynthesisFinished();
    }
    // A time of the saved song moved to the same tick on this track's tempo.
    double RemapSavedTime(double seconds, const Score& savedScore) const;
    bool ApplyDurationParameters(const std::vector<double>& values, bool asHeldBefore);

    juce::StringArray loadNotices;
    // The analysed phonemes of the song, read edit after edit where they changed.
    KeptPhonemeReading phonemeReading;
    uint64_t phonemeLabelsRevision = 1;
    // How the labels of this revision differ from those of the one before.
    PhonemeReadingChange labelsChange;
    // The analysis AnalyseScoreForEngine made, until it goes to the engine.
    std::unique_ptr<nwsinger2::NWAnalyzedScore> pendingAnalysis;
    bool pendingLyricsAloneAnalysis = false;
    CurveStores curveStores;
    juce::UndoManager ownUndoManager{kOwnUndoUnits};
    juce::UndoManager* undoManager;
    juce::ValueTree voiceInformation;
    juce::ValueTree globalParameters;
    Score score;
    KeptEditTiming keptEditTiming{score.noteTrack.tree};
    KeptAnalysisWrite keptAnalysisWrite{score.noteTrack.tree};
    KeptEngineNotes keptEngineNotes{score.noteTrack.tree};
    // The engine score of the last analysis, while edit state is kept.
    std::unique_ptr<nwsinger2::NWScore> keptEngineScore;
    // The phrases the last analysis converted, given again to the next one where unchanged.
    nwsinger2::NWKeptAnalysis keptAnalysis;
    bool keepsEditState = true;
    NoteEdits noteEdits{score.noteTrack, undoManager, *this};
    MarkEdits markEdits{score, undoManager, *this};
    juce::SharedResourcePointer<NWNeuralVoiceResourcePool> voicePool;
    SharedVoice::Ptr voice;
    std::unique_ptr<ISingerEngine> singer;
    juce::SharedResourcePointer<NWAnalyzerResourcePool> analyzerPool;
    SharedAnalyzer::Ptr analyzer;
    std::atomic<uint64_t> sampleRate{kDefaultSampleRate};
    int voiceLanguage = 1;
    std::vector<int64_t> voiceLanguages;
    VoiceFileCheck voiceCheck{*this};
    VoiceLoadProblem voiceLoadProblem;
    juce::CriticalSection lock;
    mutable std::atomic<double> analysedLength{0.0};
    mutable std::atomic<bool> analysedLengthKnown{false};
    // The timing list the length is read into, kept between reads.
    mutable std::mutex lengthReadLock;
    mutable std::vector<double> lengthReadTiming;
    EngineSyncCounts syncCounts;
    // The audio thread's position and block render through the engine, under the lock.
    TrackPlayback playback{*singer, lock, [this] { return GetLengthInSamples(); }};
    TrackTimings timings{*singer, lock};
    // The freeze and the WAV export; the audio thread reads the frozen file under the lock.
    TrackFileRenders fileRenders{lock, *this};
    // Made on the message thread at construction, so the engine's thread only copies it.
    juce::WeakReference<NWSingerWrapper> selfReference;
    const juce::CriticalSection* ownerLock = nullptr;
    // Edit brackets open now; the owner is called only on the way from and back to 0.
    mutable int editDepth = 0;
    mutable bool audioKeptOff = false;
    bool audioOffDeferrable = false;
    bool curvesSentAtClose = false;
    mutable bool closingEdit = false;
    // Of each curve, the making of the kept frames the engine took in the open edit and
    // holds since; 0 where not known.
    mutable std::array<uint64_t, SongTrackCurves::kCount> sentInEdit{};
    // Of each curve, the making of the kept frames the engine last took with their number,
    // across edits: the engine checks it against what it holds.
    std::array<uint64_t, SongTrackCurves::kCount> engineHolds{};
    bool sendsCurveSpans = true;
    // The timing list the next timing set was told of, and how; taken by that set.
    const std::vector<double>* toldTiming = nullptr;
    TimingListChange toldTimingChange;
    bool keepsSentCurves = true;
    // The open edit goes into the engine's staged state; its score has reached it.
    mutable bool engineStaged = false;
    mutable bool stagedScoreTaken = false;
    mutable bool restartAfterSwap = false;
    // The length of the staged song, kept by the edit's thread until the swap.
    mutable double stagedLength = 0.0;
    mutable bool stagedLengthKnown = false;
    std::vector<double> primedBlock;
    // Between the audio thread's sends at the transport's start and an open score edit
    // that lets it play on.
    mutable std::atomic<bool> scoreEditOpen{false};
    std::atomic<bool> playbackSending{false};
    juce::ValueTree pendingParameters;
    double tuningShift = 0.0;
    bool romajiMode;
    int64_t defaultNoteLanguage;
    juce::Uuid trackId;
    juce::SharedResourcePointer<AllSelectedVoicesMap> selectedVoices;

private:
    void RunCheckReport(const std::function<void()>& report) override;
    void VoiceCheckStarted() override;
    void VoiceFilesMismatched() override;
    void VoiceCheckCompleted(bool passed) override;
    juce::StringArray& LoadNotices() override { return loadNotices; }
    bool WriteDefaultPhonemes() override;
    bool SavedPhonemeSegments(Score& savedScore, std::vector<PhonemeSegment>& segments) override;
    const std::vector<std::string>& GetPhonemeLabels() const override { return phonemeReading.phonemes; }
    void FindSavedFreeze(juce::ValueTree config) override;
    juce::ValueTree TakePendingParameters() override;
    static std::atomic<int> instanceCount;

    JUCE_DECLARE_WEAK_REFERENCEABLE(NWSingerWrapper)
};

}  // namespace cantelo
