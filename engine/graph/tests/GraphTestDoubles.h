/*
 * Test doubles that write their calls as strings into a log owned by the test. Several doubles can
 * share one log, which then shows the order of calls across objects and not just that they
 * happened. The timing double also returns values the test puts into its public fields, and keeps
 * the timing parameters it is given apart from those it reports.
 */
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/synthesizer/IAsyncGenerator.h"
#include "engine/synthesizer/IDualTimingGenerator.h"
#include "engine/synthesizer/IParameterCacheReleaser.h"
#include "engine/synthesizer/ITimingInfoGetter.h"
#include "engine/synthesizer/tests/TestTiming.h"

namespace nwsinger2::testing {

// What the spies below saw, in order.
using CallLog = std::vector<std::string>;

// Keeps a reference to the log, so the log must outlive the spy; declare it first in a test.
class SpyReleaser : public IParameterCacheReleaser {
public:
    SpyReleaser(CallLog& log, std::string name) : log_(log), name_(std::move(name)) {}
    void ReleaseCache() override { log_.push_back(name_); }

private:
    CallLog& log_;
    std::string name_;
};

// Logs its name when stopped and, given a second log, "ask <name>" there
// when asked to stop.
class SpyGenerator : public IAsyncGenerator {
public:
    // Without a second log, requests to stop leave no trace at all; with one, both logs must
    // outlive the spy.
    SpyGenerator(CallLog& log, std::string name, CallLog* requests = nullptr)
        : log_(log), name_(std::move(name)), requests_(requests) {}
    void StopGeneration() override {
        log_.push_back(name_);
        // Stops go to both logs, so the second shows how requests and stops interleave: asking a
        // and b and then stopping both gives "ask a", "ask b", "a", "b".
        if (requests_ != nullptr) requests_->push_back(name_);
    }
    void RequestStop() override {
        if (requests_ != nullptr) requests_->push_back("ask " + name_);
    }

private:
    CallLog& log_;
    std::string name_;
    CallLog* requests_;
};

// A timing generator whose output timing is phonemes of fixed lengths and
// which records its release, open and edit calls.
class TestTimingGenerator : public IDualTimingGenerator {
public:
    TestTimingGenerator(CallLog& log, std::vector<uint32_t> phonemeLengths)
        : log_(log), timing_(std::move(phonemeLengths)) {}

    StatusCode Construct(const SynthesisConfiguration&) override { return StatusCode::Success; }
    void ReleaseGenerationCache() override { log_.push_back("timing: generation"); }
    void ReleaseTimingCache() override { log_.push_back("timing: timing"); }
    bool Open() override {
        // Logged before the result is returned, so an Open that is set to fail still appears in
        // the log.
        log_.push_back("timing: open");
        return openResult;
    }
    void Close() override { log_.push_back("timing: close"); }
    bool SetExtensionType(int32_t) override { return true; }
    const ILabel* GetLabel() override { return nullptr; }
    // All three getters return the same object, so code that compares generation and output timing
    // by address sees a single timing.
    ITimingInfoGetter* GetGenerationTiming() override { return &timing_; }
    ITimingInfoGetter* GetGenerationTiming2() override { return &timing_; }
    ITimingInfoGetter* GetOutputTiming() override { return &timing_; }
    void SetSpeedRatio(double ratio) override {
        log_.push_back("timing: speed");
        speedRatio = ratio;
    }
    double GetSpeedRatio() override { return speedRatio; }
    bool SetTimingTune(double tune) override {
        log_.push_back("timing: tune");
        timingTune = tune;
        return true;
    }
    double GetTimingTune() override { return timingTune; }
    bool GetTimingParameters(std::vector<uint64_t>& parameters) override {
        // Reports what the test put into endFrames, never what SetTimingParameters received; the
        // two lists are independent.
        parameters = endFrames;
        return true;
    }
    bool IsTimingParametersChanged(const std::vector<uint64_t>& parameters) override {
        // Compares with the list last given, which starts empty and is empty again after a clear:
        // an empty list then counts as unchanged and a filled one as changed.
        return parameters != givenEndFrames;
    }
    bool SetTimingParameters(const std::vector<uint64_t>& parameters) override {
        log_.push_back("timing: set");
        givenEndFrames = parameters;
        return true;
    }
    void ClearTimingParameters() override {
        log_.push_back("timing: clear");
        givenEndFrames.clear();
    }

    // Set these from the test before the code under test runs; givenEndFrames is the one to read
    // afterwards, to see which parameters arrived.
    bool openResult = true;
    double speedRatio = 1.0;
    double timingTune = 0.0;
    std::vector<uint64_t> endFrames;
    std::vector<uint64_t> givenEndFrames;

private:
    CallLog& log_;
    TestTiming timing_;
};

}  // namespace nwsinger2::testing
