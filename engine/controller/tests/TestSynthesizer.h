/*
 * Imitates a synthesizer for controller tests: label entries become notes, each note sounds as a
 * sine, and what was asked is recorded in a state object shared with the test. SetLabel fills the
 * notes, Open rewinds to frame 0, and Read delivers frames from the current position until the
 * last note's end. Parameters go into maps of the shared state and come back from there without
 * affecting the sound. The creator builds a fresh state from its settings for each synthesizer and
 * keeps a pointer to it, so a test can still read it after the synthesizer is gone.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/CalculateSeekPosition.h"
#include "engine/core/Configuration.h"
#include "engine/core/FixedLengthStringList.h"
#include "engine/labels/ILabel.h"
#include "engine/labels/LabelAnalyzer.h"
#include "engine/synthesizer/ISynthesizer.h"
#include "engine/voice/ISynthesizerCreator.h"

namespace nwsinger2::testing {

// How a test synthesizer behaves; shared with the test, which reads what
// the synthesizer was asked after the synthesizer's calls have ended.
struct TestSynthesizerState {
    uint64_t samplingFrequency = 48000;
    // Samples per frame: at 48000 samples a second, 240 makes 200 frames a second.
    uint64_t framePeriod = 240;
    bool realtimeSpeedControl = false;
    // Answer of every parameter setter and getter.
    bool accept = true;
    // Frames the synthesizer delivers per read at most (0: all asked for).
    uint64_t framesPerRead = 0;

    // Last value given to SetBlockingRead. It is only recorded; Read does not depend on it.
    bool blockingRead = true;
    std::map<uint32_t, double> globalParameters;
    std::map<uint32_t, double> vocoderParameters;
    // Types in call order, repeats included, even where there was no value to remove.
    std::vector<uint32_t> unsetGlobalParameters;
    // Phoneme, duration and curve values, keyed by group name plus type number, such as "curve3".
    // The key "range" has no number, so it cannot collide with them.
    std::map<std::string, std::vector<double>> parameters;
    std::vector<double> emotionRatios{1.0};
    std::vector<double> styleRatios{1.0};
    // Counts labels that were not empty, including those equal to the current one.
    int labelsSet = 0;
    int opens = 0;
};

// Sings a sine at each label entry's pitch: context 0 of an entry is its
// frequency in hertz; the entry sounds from its begin time to its end time
// in seconds; nothing sounds between entries. The waveform ends at the last
// end time.
class TestSynthesizer : public ISynthesizer {
public:
    static constexpr double kAmplitude = 8000.0;

    explicit TestSynthesizer(std::shared_ptr<TestSynthesizerState> state) : state_(std::move(state)) {}

    // Null until a label has been set. After that the object returned has size 0, so callers can
    // test for presence but cannot read the entries back.
    const ILabel* GetLabel() override { return notes_.empty() ? nullptr : &label_; }
    // Counts the attempt and rewinds even when it then fails for lack of notes.
    bool Open() override {
        ++state_->opens;
        position_ = 0;
        return !notes_.empty();
    }
    void Close() override {}
    // The position counts frames, not samples. A target past the end is accepted: Read then
    // returns 0 and IsEnd is true. A refused seek throws before the assignment, so the old
    // position stays.
    int64_t Seek(int32_t offset, int32_t origin) override {
        position_ = CalculateSeekPosition(position_, offset, origin);
        return static_cast<int64_t>(position_);
    }
    uint64_t GetPosition() override { return position_; }
    // Returns how many frames were written, which is less than count at the end or when
    // framesPerRead caps it. With framesPerRead 4, a request for 10 frames gives 4 and the next
    // call goes on from there.
    uint64_t Read(uint64_t count, IParameters<double>& out) override {
        if (state_->framesPerRead != 0) count = std::min(count, state_->framesPerRead);
        uint64_t done = 0;
        for (; done < count && position_ < GetFrameCount(); ++done, ++position_) {
            double* frame = out.GetVector(done);
            // Frame n starts at sample n times the frame period, so successive frames join without
            // gap or overlap only if the output dimension equals the frame period.
            for (uint64_t k = 0; k < out.GetDimension(); ++k) frame[k] = SampleAt(position_ * state_->framePeriod + k);
        }
        return done;
    }

    void ReleaseCache() override {}
    bool UsesGivenExcitation() override { return false; }
    uint64_t ReadPartOfFrameWithGivenExcitation(uint64_t, uint64_t, uint64_t, double*) override { return 0; }
    bool SetBlockingRead(bool blocking) override {
        state_->blockingRead = blocking;
        return true;
    }
    uint64_t GetFramePeriod() override { return state_->framePeriod; }
    uint64_t GetSamplingFrequency() override { return state_->samplingFrequency; }
    void SetSpeedRatio(double) override {}
    double GetSpeedRatio() override { return 1.0; }
    void SetTimingTune(double) override {}
    double GetTimingTune() override { return 0.0; }
    bool SetEmotionInterpolationRatios(const std::vector<double>& ratios) override {
        if (state_->accept) state_->emotionRatios = ratios;
        return state_->accept;
    }
    bool SetStyleInterpolationRatios(const std::vector<double>& ratios) override {
        if (state_->accept) state_->styleRatios = ratios;
        return state_->accept;
    }
    const std::vector<double>& GetEmotionInterpolationRatios() override { return state_->emotionRatios; }
    const std::vector<double>& GetStyleInterpolationRatios() override { return state_->styleRatios; }
    bool SetGlobalParameter(uint32_t type, double value) override {
        if (state_->accept) state_->globalParameters[type] = value;
        return state_->accept;
    }
    // Not governed by accept. A type that was never set is inserted with 0.0, so asking for it
    // adds it to the map.
    double GetGlobalParameter(uint32_t type) override { return state_->globalParameters[type]; }
    bool SetVocoderGlobalParameter(uint32_t type, double value) override {
        if (state_->accept) state_->vocoderParameters[type] = value;
        return state_->accept;
    }
    double GetVocoderGlobalParameter(uint32_t type) override { return state_->vocoderParameters[type]; }
    bool GetPhonemeParameter(uint32_t type, std::vector<double>& out) override { return Get("phoneme", type, out); }
    bool SetPhonemeParameter(uint32_t type, const std::vector<double>& values) override {
        return Set("phoneme", type, values);
    }
    bool UnsetPhonemeParameter(uint32_t type) override { return Unset("phoneme", type); }
    bool GetDurationParameter(uint32_t type, std::vector<double>& out) override { return Get("duration", type, out); }
    bool SetDurationParameter(uint32_t type, const std::vector<double>& values) override {
        return Set("duration", type, values);
    }
    bool UnsetDurationParameter(uint32_t type) override { return Unset("duration", type); }
    bool GetParameter(uint32_t type, std::vector<double>& out, double begin, double end, bool wait) override {
        // Recorded before the answer is decided, so the test sees the requested range even when
        // the call is refused.
        state_->parameters["range"] = {begin, end, wait ? 1.0 : 0.0};
        return Get("curve", type, out);
    }
    bool SetParameter(uint32_t type, const std::vector<double>& values) override { return Set("curve", type, values); }
    bool UnsetParameter(uint32_t type) override { return Unset("curve", type); }
    bool IsRealtimeSpeedControlled() override { return state_->realtimeSpeedControl; }
    // Replaces all notes at once. An empty label is refused and leaves the earlier notes and the
    // count alone. The reading position is not reset here; Open does that.
    bool SetLabel(const ILabelWithTime& label, bool* changed) override {
        if (changed != nullptr) *changed = false;
        if (label.GetSize() == 0) return false;
        // Built aside because std::stod throws on a context that is not a number; the current
        // notes then remain whole.
        std::vector<Note> notes;
        for (uint64_t i = 0; i < label.GetSize(); ++i)
            notes.push_back({std::stod(label.GetContexts(i).Get(0)), label.GetBeginTime(i), label.GetEndTime(i)});
        ++state_->labelsSet;
        // The same frequencies and times again count as success, but changed stays false.
        if (notes == notes_) return true;
        notes_ = notes;
        if (changed != nullptr) *changed = true;
        return true;
    }
    bool IsEnd() override { return position_ >= GetFrameCount(); }
    void UnsetGlobalParameter(uint32_t type) override {
        state_->unsetGlobalParameters.push_back(type);
        state_->globalParameters.erase(type);
    }

    // The sample the synthesizer sings at a sample index.
    static double SampleOf(double frequency, uint64_t rate, uint64_t sample) {
        // The phase follows from the absolute sample index, not from the note's begin, so a test
        // can compute any expected sample without knowing where the note started.
        return kAmplitude * std::sin(2.0 * M_PI * frequency * static_cast<double>(sample) / static_cast<double>(rate));
    }

private:
    struct Note {
        double frequency;
        double begin;
        double end;
        bool operator==(const Note& other) const {
            return frequency == other.frequency && begin == other.begin && end == other.end;
        }
    };

    // An empty label object: the synthesizer's own copy is not what tests look at.
    class NoLabel : public ILabel {
    public:
        uint64_t GetSize() const override { return 0; }
        const FixedLengthStringList& GetContexts(uint64_t) const override { return none_; }
        int32_t GetFlag(uint64_t) const override { return 0; }
        double GetDuration(uint64_t) const override { return 0; }
        double GetAuxiliaryTime(uint64_t) const override { return 0; }

    private:
        FixedLengthStringList none_;
    };

    // Uses the end of the last entry, not the largest end, so entries need to be in time order.
    uint64_t GetFrameCount() const {
        if (notes_.empty()) return 0;
        const double samples = notes_.back().end * static_cast<double>(state_->samplingFrequency);
        // Rounds up so that a partly filled last frame is still delivered. With the default rates
        // an end at 0.501 s is 24048 samples, or 100.2 frames, which makes 101; the rest of the
        // last frame is silence.
        return static_cast<uint64_t>(std::ceil(samples / static_cast<double>(state_->framePeriod)));
    }
    // Begin is inclusive and end exclusive, so of two adjoining notes the later one owns the
    // shared instant. Where notes overlap, the first in the list sounds.
    double SampleAt(uint64_t sample) const {
        const double time = static_cast<double>(sample) / static_cast<double>(state_->samplingFrequency);
        for (const Note& note : notes_)
            if (time >= note.begin && time < note.end)
                return SampleOf(note.frequency, state_->samplingFrequency, sample);
        return 0.0;
    }
    std::string Key(const char* group, uint32_t type) const { return std::string(group) + std::to_string(type); }
    // A refusal leaves out untouched. When accepted, a key that was never set gives an empty
    // vector and is inserted as such.
    bool Get(const char* group, uint32_t type, std::vector<double>& out) {
        if (state_->accept) out = state_->parameters[Key(group, type)];
        return state_->accept;
    }
    bool Set(const char* group, uint32_t type, const std::vector<double>& values) {
        if (state_->accept) state_->parameters[Key(group, type)] = values;
        return state_->accept;
    }
    bool Unset(const char* group, uint32_t type) {
        if (state_->accept) state_->parameters.erase(Key(group, type));
        return state_->accept;
    }

    std::shared_ptr<TestSynthesizerState> state_;
    std::vector<Note> notes_;
    NoLabel label_;
    uint64_t position_ = 0;
};

// A voice of test synthesizers; null when told to refuse.
class TestSynthesizerCreator : public ISynthesizerCreator {
public:
    // Options are recorded before the refusal, so a test can check them either way. A refusal
    // leaves state pointing at the previous synthesizer's state. The caller receives a plain
    // pointer from new that nothing here deletes.
    ISynthesizer* CreateSynthesizer(const Configuration& options) override {
        lastOptions = options;
        if (refuse) return nullptr;
        // A copy, so changing settings later does not affect synthesizers already made; change
        // them through state instead.
        state = std::make_shared<TestSynthesizerState>(settings);
        return new TestSynthesizer(state);
    }
    LabelAnalyzer& GetLabelAnalyzer() override { return analyzer_; }

    // Copied into each new synthesizer's state.
    TestSynthesizerState settings;
    bool refuse = false;
    Configuration lastOptions;
    // The state of the synthesizer made last.
    std::shared_ptr<TestSynthesizerState> state;

private:
    LabelAnalyzer analyzer_;
};

}  // namespace nwsinger2::testing
