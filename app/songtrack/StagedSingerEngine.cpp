#include "app/songtrack/StagedSingerEngine.h"

#include <algorithm>
#include <utility>

namespace cantelo {

namespace {

// Settings other than the engine's parameter kinds, beyond any kind.
constexpr uint64_t kRateKey = uint64_t{1} << 40;
constexpr uint64_t kShiftKey = kRateKey + 1;
constexpr uint64_t kRatiosKey = kRateKey + 2;
constexpr uint64_t kGlobalKeys = kRateKey + 16;

}  // namespace

StagedSingerEngine::StagedSingerEngine(EngineFactory factory) : makeEngine(std::move(factory)) {
    engines[0] = makeEngine();
}

StagedSingerEngine::~StagedSingerEngine() = default;

int StagedSingerEngine::CallerIndex() const {
    const int now = playing.load();
    return stagingThread.load() == std::this_thread::get_id() ? 1 - now : now;
}

bool StagedSingerEngine::IsStagedForCaller() const {
    return stagingThread.load() == std::this_thread::get_id();
}

// The state is chosen, changed and the setting noted under the lock, so that a swap
// either comes first (the setting goes to the state that plays after it) or finds the
// setting noted (and gives it to the staged state before that starts to play).
int StagedSingerEngine::Set(uint64_t key, Change change) {
    const std::lock_guard<std::mutex> guard(settingsLock);
    const int index = CallerIndex();
    const int code = change(*engines[static_cast<size_t>(index)]);
    Setting& setting = settings[key];
    setting.order = ++nextOrder;
    setting.apply = std::move(change);
    taken[static_cast<size_t>(index)][key] = setting.order;
    return code;
}

void StagedSingerEngine::CatchUp(int index) {
    const std::lock_guard<std::mutex> guard(settingsLock);
    CatchUpLocked(index);
}

void StagedSingerEngine::CatchUpLocked(int index) {
    std::vector<std::pair<uint64_t, const Setting*>> missed;
    auto& seen = taken[static_cast<size_t>(index)];
    for (const auto& [key, setting] : settings) {
        const auto found = seen.find(key);
        if (found == seen.end() || found->second != setting.order) missed.emplace_back(key, &setting);
    }
    std::sort(missed.begin(), missed.end(),
              [](const auto& a, const auto& b) { return a.second->order < b.second->order; });
    // A setting the other state took may not fit this one's older score (a timing of
    // other phonemes): the edit staged next sets what depends on its score again.
    for (const auto& [key, setting] : missed) {
        setting->apply(*engines[static_cast<size_t>(index)]);
        seen[key] = setting->order;
    }
}

void StagedSingerEngine::ForgetSettings() {
    const std::lock_guard<std::mutex> guard(settingsLock);
    settings.clear();
    for (auto& seen : taken) seen.clear();
}

void StagedSingerEngine::KeepStagedState(bool keep) {
    if (!keep) {
        // The state that plays stays; only the other goes.
        DropStagedState();
        engines[static_cast<size_t>(1 - playing.load())].reset();
        return;
    }
    const size_t other = static_cast<size_t>(1 - playing.load());
    if (engines[other] != nullptr) return;
    // Made and initialised before the settings are touched: the audio thread may set
    // curves meanwhile, and must not wait for a whole engine to start.
    std::unique_ptr<ISingerEngine> made = makeEngine();
    if (voice != nullptr && made->Initialize(*voice) != 0) return;
    const std::lock_guard<std::mutex> guard(settingsLock);
    taken[other].clear();
    engines[other] = std::move(made);
}

bool StagedSingerEngine::OpenStagedState() {
    if (stagingThread.load() == std::this_thread::get_id()) return true;
    const int other = 1 - playing.load();
    if (voice == nullptr || engines[static_cast<size_t>(other)] == nullptr) return false;
    CatchUp(other);
    staged = other;
    stagingThread.store(std::this_thread::get_id());
    return true;
}

// Settings other threads made into the playing state while the edit was staged (the
// audio thread's curves at the transport's start) are given to the staged state before
// it plays.
void StagedSingerEngine::CommitStagedState() {
    if (staged < 0) return;
    const std::lock_guard<std::mutex> guard(settingsLock);
    CatchUpLocked(staged);
    playing.store(staged);
    staged = -1;
    stagingThread.store(std::thread::id());
}

void StagedSingerEngine::DropStagedState() {
    staged = -1;
    stagingThread.store(std::thread::id());
}

int StagedSingerEngine::Initialize(nwsinger2::NWNeuralVoice& newVoice) {
    DropStagedState();
    ForgetSettings();
    voice = &newVoice;
    const size_t now = static_cast<size_t>(playing.load());
    const int code = engines[now]->Initialize(newVoice);
    ISingerEngine* other = engines[1 - now].get();
    if (other != nullptr && (code != 0 || other->Initialize(newVoice) != 0)) engines[1 - now].reset();
    if (code != 0) voice = nullptr;
    return code;
}

int StagedSingerEngine::Finalize() {
    DropStagedState();
    ForgetSettings();
    voice = nullptr;
    int code = 0;
    for (auto& engine : engines)
        if (engine != nullptr && engine->Finalize() != 0) code = 1;
    return code;
}

int StagedSingerEngine::SetAnalyzedScore(nwsinger2::NWAnalyzedScore& score) {
    return ForCaller().SetAnalyzedScore(score);
}

int StagedSingerEngine::MakeLabel(nwsinger2::NWAnalyzedScore& score) {
    return ForCaller().MakeLabel(score);
}

int StagedSingerEngine::SetSamplingFrequency(uint64_t hz) {
    return Set(kRateKey, [hz](ISingerEngine& engine) { return engine.SetSamplingFrequency(hz); });
}

int StagedSingerEngine::Synthesize(const SynthesisRequest& request, bool async) {
    return ForCaller().Synthesize(request, async);
}

int StagedSingerEngine::Stop() {
    int code = 0;
    for (auto& engine : engines)
        if (engine != nullptr && engine->Stop() != 0) code = 1;
    return code;
}

int StagedSingerEngine::SetGlobalParameter(GlobalKind kind, double value) {
    return Set(kGlobalKeys + static_cast<uint64_t>(kind),
               [kind, value](ISingerEngine& engine) { return engine.SetGlobalParameter(kind, value); });
}

double StagedSingerEngine::GetGlobalParameter(GlobalKind kind) {
    return ForCaller().GetGlobalParameter(kind);
}

int StagedSingerEngine::SetVocoderLogF0Shift(double shift) {
    return Set(kShiftKey, [shift](ISingerEngine& engine) { return engine.SetVocoderLogF0Shift(shift); });
}

int StagedSingerEngine::SetGlobalInterpolationRatio(const std::vector<double>& ratios) {
    return Set(kRatiosKey, [ratios](ISingerEngine& engine) { return engine.SetGlobalInterpolationRatio(ratios); });
}

int StagedSingerEngine::GetGlobalInterpolationRatio(std::vector<double>& ratios) {
    return ForCaller().GetGlobalInterpolationRatio(ratios);
}

int StagedSingerEngine::SetParameter(uint64_t kind, const std::vector<double>& values) {
    return Set(kind, [kind, values](ISingerEngine& engine) { return engine.SetParameter(kind, values); });
}

int StagedSingerEngine::GetParameter(uint64_t kind, std::vector<double>& out, double begin, double end, bool option) {
    return ForCaller().GetParameter(kind, out, begin, end, option);
}

// The analyses' numbers tell the two states apart.
bool StagedSingerEngine::LastDefaultTimingChange(DefaultTimingChange& change) {
    return ForCaller().LastDefaultTimingChange(change);
}

bool StagedSingerEngine::ReadDefaultTiming(size_t first, size_t count, double* out) {
    return ForCaller().ReadDefaultTiming(first, count, out);
}

int StagedSingerEngine::UnsetParameter(uint64_t kind) {
    return Set(kind, [kind](ISingerEngine& engine) { return engine.UnsetParameter(kind); });
}

}  // namespace cantelo
