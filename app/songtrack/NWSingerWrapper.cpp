#include "app/songtrack/NWSingerWrapper.h"

#include <mutex>
#include <thread>

#include "app/common/Config.h"
#include "app/songedits/LyricMarkEdits.h"
#include "app/songedits/ParameterSaveActions.h"
#include "app/songtrack/AnalyzerLanguageList.h"
#include "app/songtrack/EngineCallLock.h"
#include "app/songtrack/NWSingerEngine.h"
#include "app/songtrack/ScorePhonemeAnalyses.h"
#include "app/songtrack/SongTrackTreeIds.h"
#include "app/songtrack/StagedSingerEngine.h"
#include "engine/api/NWAnalyzedScore.h"
#include "engine/api/NWPhonemeList.h"
#include "engine/api/NWScore.h"

namespace cantelo {

std::atomic<int> NWSingerWrapper::instanceCount{0};

using namespace SongTrackTreeIds;

namespace {

const juce::Identifier kGlobalParametersType{"GlobalParameters"};
constexpr int kRefused = 5;

}  // namespace

NWSingerWrapper::NWSingerWrapper(bool romajiModeToUse, juce::UndoManager* undoManagerToUse, TempoTrack* tempoTrack,
                                 TimeSignatureTrack* timeSignatureTrack, KeyTrack* keyTrack,
                                 std::unique_ptr<ISingerEngine> engine)
    : undoManager(undoManagerToUse != nullptr ? undoManagerToUse : &ownUndoManager),
      score(tempoTrack, timeSignatureTrack, keyTrack),
      singer(engine != nullptr ? std::move(engine) : std::make_unique<StagedSingerEngine>([] {
          return std::make_unique<NWSingerEngine>();
      })),
      romajiMode(romajiModeToUse),
      defaultNoteLanguage(
          NoteLanguageFromVoiceLanguageId(VoiceLanguageIdFromLocale(Config::GetInstance().GetDisplayLanguage()))) {
    ++instanceCount;
    selfReference = this;
    ResetVoiceState();
}

NWSingerWrapper::~NWSingerWrapper() {
    if (undoManager == &ownUndoManager) ownUndoManager.clearUndoHistory();
    voiceCheck.Cancel();
    // A file render still running would notify a track that is gone.
    singer->Stop();
    singer->Finalize();
    voice = nullptr;
    selectedVoices->Remove(trackId);

    fileRenders.GetFreeze().TrackClosing(instanceCount.load() <= 1);

    masterReference.clear();
    --instanceCount;
}

void NWSingerWrapper::ResetVoiceState() {
    voiceInformation = juce::ValueTree();
    globalParameters = juce::ValueTree(kGlobalParametersType);
    sampleRate.store(kDefaultSampleRate);
    analyzer = nullptr;
    ForgetAnalysedLength();
    playback.Restart();
}

void NWSingerWrapper::OpenEdit() const {
    if (editDepth == 0) ForgetSentCurves();
    ++editDepth;
    KeepAudioOffEngine();
}

void NWSingerWrapper::OpenEditUntilEngineChange() const {
    if (audioOffDeferrable && editDepth == 0) KeepPlaybackSendsOut();
    if (editDepth == 0) ForgetSentCurves();
    ++editDepth;
    if (!audioOffDeferrable) KeepAudioOffEngine();
}

// The audio thread goes on playing while the edit runs, so it must not read the curves,
// the timing or the tempo the edit changes: from here to the close its sends at the
// transport's start are left to the close, and a send already running is waited out.
void NWSingerWrapper::KeepPlaybackSendsOut() const {
    scoreEditOpen.store(true);
    while (playbackSending.load()) std::this_thread::yield();
}

void NWSingerWrapper::KeepAudioOffEngine() const {
    if (editDepth == 0 || audioKeptOff || engineStaged) return;
    audioKeptOff = true;
    if (onBeginEdit) onBeginEdit();
}

// The owner's closing work sends the curves and reads the song's length, so the audio
// thread is kept off for it too. It runs while the edit still counts as open, so
// whatever it calls that brackets itself does not call the owner again.
void NWSingerWrapper::CloseEdit() const {
    if (editDepth == 1) {
        KeepAudioOffEngine();
        closingEdit = true;
        if (onEndEdit) onEndEdit();
        closingEdit = false;
        if (engineStaged) SwapInStagedEngineState();
        audioKeptOff = false;
        scoreEditOpen.store(false);
        ForgetSentCurves();
    }
    if (editDepth > 0) --editDepth;
}

// A score edit of an owner that lets playback go on, and that swaps the engine's states
// for it, is made into the engine's staged state from its first change to the engine:
// the audio thread goes on with the song as it was until the edit closes.
void NWSingerWrapper::StageEngineState() const {
    if (!audioOffDeferrable || !onSwapEngineState || editDepth == 0 || audioKeptOff || engineStaged) return;
    if (!singer->OpenStagedState()) return;
    engineStaged = true;
    stagedScoreTaken = false;
    stagedLengthKnown = false;
}

// Only the swap itself keeps the audio thread out. The new song's length is known by
// then, so playback never asks the engine for it after the swap.
void NWSingerWrapper::SwapInStagedEngineState() const {
    if (!stagedScoreTaken) {
        singer->DropStagedState();
        engineStaged = false;
        restartAfterSwap = false;
        return;
    }
    double seconds = 0.0;
    const bool lengthKnown = AnalysedLength(seconds);
    onSwapEngineState([&] {
        const juce::ScopedLock scopedLock(lock);
        singer->CommitStagedState();
        engineStaged = false;
        if (lengthKnown) analysedLength.store(seconds);
        analysedLengthKnown.store(lengthKnown);
        if (restartAfterSwap) playback.Restart();
        restartAfterSwap = false;
    });
}

// The audio thread's own restart (a start of the transport) is made at once.
void NWSingerWrapper::RestartPlayback() const {
    if (singer->IsStagedForCaller())
        restartAfterSwap = true;
    else
        playback.Restart();
}

NWSingerWrapper::OwnerLockScope::OwnerLockScope(const NWSingerWrapper& wrapper) : held(wrapper.ownerLock) {
    if (held != nullptr) held->enter();
}

NWSingerWrapper::OwnerLockScope::~OwnerLockScope() {
    if (held != nullptr) held->exit();
}

// Notes that sing phonemes of their own keep, as their defaults, what their lyrics alone
// would sing, which the analyser gives beside the analysis. Only where the engine cannot
// tell the lyric alone from a note's engine lyric (text after its brackets, say) is the
// score written and analysed a second time with the lyrics alone.
bool NWSingerWrapper::SyncScoreToEngine() {
    return AnalyseScoreForEngine() && SendAnalysedScoreToEngine();
}

// Everything that needs neither the engine nor the audio thread kept off it is done
// here, while the old song still plays: the engine's labels are made, and the analysed
// phonemes written into the notes.
bool NWSingerWrapper::AnalyseScoreForEngine() {
    pendingAnalysis.reset();
    if (analyzer == nullptr || !voiceInformation.isValid()) return false;
    // The engine's score and the analysis each hold a copy of every note: each goes as
    // soon as what follows no longer needs it, so that a long song never holds them all,
    // but for the engine score kept for the next edit while edit state is kept.
    const juce::ValueTree specialSymbols = voiceInformation.getChildWithName(kSpecialSymbol);
    ++syncCounts.conversions;
    KeptEngineNotes* keptNotes = keepsEditState ? &keptEngineNotes : nullptr;
    nwsinger2::NWScore* current = WriteEngineScore(specialSymbols);
    if (current == nullptr) return false;
    const bool notePhonemes =
        keptNotes != nullptr && keptNotes->Holds() ? keptNotes->HadNotePhonemes() : score.HasNotePhonemes();
    const bool lyricsAloneBeside = notePhonemes && score.NotePhonemesEndTheirLyrics(specialSymbols, true);

    try {
        auto analysed = std::make_unique<nwsinger2::NWAnalyzedScore>();
        nwsinger2::NWPhonemeList lyricsAlone;
        {
            const juce::ScopedLock analyserLock(analyzer->lock);
            ++syncCounts.analyses;
            nwsinger2::NWAnalyzer& engineAnalyzer = analyzer->analyzer;
            const int code =
                keepsEditState
                    ? (lyricsAloneBeside ? engineAnalyzer.Analyze(*current, *analysed, lyricsAlone, keptAnalysis)
                                         : engineAnalyzer.Analyze(*current, *analysed, keptAnalysis))
                    : (lyricsAloneBeside ? engineAnalyzer.Analyze(*current, *analysed, lyricsAlone)
                                         : engineAnalyzer.Analyze(*current, *analysed));
            if (code != 0) return false;
        }
        if (!keepsEditState) keptEngineScore.reset();
        if (singer->MakeLabel(*analysed) != 0) return false;

        labelsChange = {};
        ++phonemeLabelsRevision;
        const PhonemeReadingChange change = phonemeReading.Read(*analysed);
        labelsChange = change;
        labelsChange.since = phonemeLabelsRevision - 1;
        labelsChange.state = phonemeLabelsRevision;
        // Without phonemes of their own, the lyrics alone are the score just analysed.
        score.ApplyAnalysis(phonemeReading.phonemes, phonemeReading.inNote, phonemeReading.inSyllable,
                            phonemeReading.languages, NoteLanguageFromVoiceLanguageId(voiceLanguage), !notePhonemes,
                            keepsEditState ? &keptAnalysisWrite : nullptr, &change);
        if (lyricsAloneBeside) {
            if (lyricsAlone.GetResult() != 0) return false;
            std::vector<std::string> defaultPhonemes;
            std::vector<uint64_t> inNote, inSyllable;
            lyricsAlone.GetPhonemes(defaultPhonemes, true);
            lyricsAlone.GetPositionsInNote(inNote);
            lyricsAlone.GetPositionsInSyllable(inSyllable);
            score.ApplyAnalyzedPhonemes(defaultPhonemes, inNote, inSyllable, true);
        }
        pendingLyricsAloneAnalysis = notePhonemes && !lyricsAloneBeside;
        pendingAnalysis = std::move(analysed);
    } catch (...) {
        return false;
    }
    return true;
}

PhonemeReadingChange NWSingerWrapper::DurationLabelsChange(uint64_t since) const {
    PhonemeReadingChange change;
    if (since == 0) return change;
    if (since == phonemeLabelsRevision) {
        change.known = true;
        change.since = change.state = since;
        return change;
    }
    if (labelsChange.known && since == labelsChange.since && labelsChange.state == phonemeLabelsRevision)
        return labelsChange;
    return change;
}

nwsinger2::NWScore* NWSingerWrapper::WriteEngineScore(const juce::ValueTree& specialSymbols) {
    if (keepsEditState && keptEngineScore != nullptr) {
        nwsinger2::NWScore span;
        EngineSpan replaced;
        if (score.WriteChangedNotesToEngineScore(span, specialSymbols, true, false, keptEngineNotes, replaced)) {
            if (keptEngineScore->ReplaceEvents(replaced.first, replaced.count, span) == 0) {
                ++syncCounts.changedSpans;
                return keptEngineScore.get();
            }
            keptEngineNotes.Forget();
        }
        // Else the whole write below takes what the span write left kept: the conversions
        // of the notes that did not change, when the time signatures changed, say.
    }
    keptEngineScore = std::make_unique<nwsinger2::NWScore>();
    if (score.WriteToEngineScore(*keptEngineScore, specialSymbols, true, false,
                                 keepsEditState ? &keptEngineNotes : nullptr))
        return keptEngineScore.get();
    keptEngineScore.reset();
    return nullptr;
}

void NWSingerWrapper::KeepEditState(bool keep) {
    keepsEditState = keep;
    keptEngineScore.reset();
    keptEditTiming.Forget();
    timings.KeepSpacing(keep);
    timings.KeepDefaultsRead(keep);
    keptAnalysisWrite.Forget();
    phonemeReading.Forget();
    keptEngineNotes.Forget();
    keptAnalysis.Forget();
    curveStores.FollowWrites(keep);
    SendCurveSpans(keep);
}

bool NWSingerWrapper::SendAnalysedScoreToEngine() {
    std::unique_ptr<nwsinger2::NWAnalyzedScore> analysed = std::move(pendingAnalysis);
    if (analysed == nullptr || analyzer == nullptr) return false;
    try {
        StageEngineState();
        KeepAudioOffEngine();
        timings.ForgetEngineDefaults();
        ForgetSentCurves();
        if (singer->SetAnalyzedScore(*analysed) != 0) return false;
        stagedScoreTaken = engineStaged;
        ForgetAnalysedLength();
        analysed.reset();
        // The rare song whose lyrics alone need an analysis of their own has it once the
        // first analysis has gone, so that the two are never held at once.
        if (pendingLyricsAloneAnalysis &&
            !ApplyLyricsAloneAnalysis(*analyzer, voiceInformation.getChildWithName(kSpecialSymbol), score,
                                      syncCounts.conversions, syncCounts.analyses))
            return false;
    } catch (...) {
        return false;
    }
    timings.Clear();
    return true;
}

bool NWSingerWrapper::UpdateAnalysedLength() {
    double seconds = 0.0;
    return ReadAnalysedLength(seconds);
}

// While an edit is staged, its thread keeps the length of the song it makes apart from
// the one the audio thread keeps of the song that plays; the swap makes it the one.
bool NWSingerWrapper::ReadAnalysedLength(double& seconds) const {
    // The engine gives its timing whole: it is read into the list kept for it, unless
    // another thread is reading into that one now.
    std::unique_lock<std::mutex> keptListHeld(lengthReadLock, std::try_to_lock);
    std::vector<double> ownList;
    std::vector<double>& timing = keptListHeld.owns_lock() ? lengthReadTiming : ownList;
    timing.clear();
    const bool staged = singer->IsStagedForCaller();
    {
        const EngineCallLock scopedLock(lock, !staged);
        if (singer->GetParameter(SongTrackCurves::kTimingKind, timing, SongTrackCurves::kNone, SongTrackCurves::kNone,
                                 true) != 0)
            return false;
    }
    if (timing.empty()) return false;
    seconds = timing.back();
    KeepAnalysedLength(seconds);
    return true;
}

void NWSingerWrapper::KeepAnalysedLength(double seconds) const {
    if (singer->IsStagedForCaller()) {
        stagedLength = seconds;
        stagedLengthKnown = true;
    } else {
        analysedLength.store(seconds);
        analysedLengthKnown.store(true);
    }
}

// The engine sings its own timing as the track read it: its end is the song's length.
void NWSingerWrapper::KeepLengthOfEngineDefaults() const {
    const std::vector<double>& defaults = timings.GetDefaults();
    if (timings.EngineHoldsDefaults() && !defaults.empty()) KeepAnalysedLength(defaults.back());
}

bool NWSingerWrapper::AnalysedLength(double& seconds) const {
    const bool staged = singer->IsStagedForCaller();
    if (staged ? stagedLengthKnown : analysedLengthKnown.load()) {
        seconds = staged ? stagedLength : analysedLength.load();
        return true;
    }
    return ReadAnalysedLength(seconds);
}

void NWSingerWrapper::ForgetAnalysedLength() const {
    timings.ForgetEngineDefaults();
    ForgetKnownLength();
}

void NWSingerWrapper::ForgetKnownLength() const {
    if (singer->IsStagedForCaller())
        stagedLengthKnown = false;
    else
        analysedLengthKnown.store(false);
}

uint64_t NWSingerWrapper::GetLengthInSamples() {
    double seconds = 0.0;
    if (!AnalysedLength(seconds)) return 0;
    const double samples = static_cast<double>(sampleRate.load()) * seconds;
    return samples > 0.0 ? static_cast<uint64_t>(samples) : 0;
}

bool NWSingerWrapper::GetKnownLengthInSamples(uint64_t& length) const {
    if (!analysedLengthKnown.load()) return false;
    const double samples = static_cast<double>(sampleRate.load()) * analysedLength.load();
    length = samples > 0.0 ? static_cast<uint64_t>(samples) : 0;
    return true;
}

double NWSingerWrapper::GetLengthInSeconds() {
    double seconds = 0.0;
    return AnalysedLength(seconds) ? seconds : 0.0;
}

int NWSingerWrapper::GetLengthInClocks() {
    double seconds = 0.0;
    if (!AnalysedLength(seconds)) return 0;
    return GetTempoTrack().SecondsToClock(seconds);
}

double NWSingerWrapper::GetScoreEndSeconds() const {
    return GetTempoTrack().ClockToSeconds(score.GetEndClock());
}

bool NWSingerWrapper::SetSampleRate(uint64_t rate) {
    const EditBracket edit(*this);
    playback.Restart();
    sampleRate.store(rate);
    const juce::ScopedLock scopedLock(lock);
    return singer->SetSamplingFrequency(rate) == 0;
}

int NWSingerWrapper::SetGlobalParameterToEngine(int kind, double value) {
    ForgetAnalysedLength();
    if (kind < ISingerEngine::Tune || kind > ISingerEngine::Husky) return kRefused;
    KeepAudioOffEngine();
    return singer->SetGlobalParameter(static_cast<ISingerEngine::GlobalKind>(kind), value);
}

int NWSingerWrapper::SetVocoderLogF0Shift(double shift) {
    ForgetAnalysedLength();
    tuningShift = shift;
    KeepAudioOffEngine();
    return singer->SetVocoderLogF0Shift(shift);
}

double NWSingerWrapper::GetGlobalParameter(int kind) {
    if (kind < ISingerEngine::Tune || kind > ISingerEngine::Husky) return 0.0;
    const juce::ScopedLock scopedLock(lock);
    return singer->GetGlobalParameter(static_cast<ISingerEngine::GlobalKind>(kind));
}

bool NWSingerWrapper::IsEditable() const {
    return analyzer != nullptr && voiceInformation.isValid();
}

void NWSingerWrapper::GetGlobalInterpolationRatio(std::vector<double>& ratios) {
    const juce::ScopedLock scopedLock(lock);
    singer->GetGlobalInterpolationRatio(ratios);
}

void NWSingerWrapper::SetDefaultNoteLanguage(int64_t code) {
    if (code == defaultNoteLanguage) return;
    defaultNoteLanguage = code;
    defaultNoteLanguageListeners.call([](DefaultNoteLanguageListener& l) { l.DefaultNoteLanguageChanged(); });
}

bool NWSingerWrapper::IsScoreEdited() const {
    return score.tempoTrack->modified || score.timeSignatureTrack->modified || score.keyTrack->modified ||
           score.dynamicsTrack.modified || score.noteTrack.modified;
}

juce::ReferenceCountedObjectPtr<BufferForParameterSaveAction> NWSingerWrapper::BeginScoreChange() {
    return OpenScoreChange(*this);
}

void NWSingerWrapper::EndScoreChange(juce::ReferenceCountedObjectPtr<BufferForParameterSaveAction> buffer) {
    CloseScoreChange(*this, std::move(buffer));
}

void NWSingerWrapper::ExtractSpecialSymbolsFromLyrics(juce::UndoManager* undoManagerToUse) {
    const LyricMarkEdits::RemovedMarks removed = LyricMarkEdits::MoveSymbolsToNoteProperties(
        score.noteTrack.tree, voiceInformation.getChildWithName(kSpecialSymbol), undoManagerToUse);
    if (removed.notes == 0) return;
    loadNotices.add("Lyric marks the voice does not sing (\"" + removed.marks + "\") were removed from " +
                    juce::String(removed.notes) + (removed.notes == 1 ? " note." : " notes."));
}

}  // namespace cantelo
