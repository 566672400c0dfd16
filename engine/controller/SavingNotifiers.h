#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/controller/SynthesisNotifiers.h"
#include "engine/core/WavFile.h"

namespace nwsinger2 {

// Writes a job's samples to a mono WAV file: 16-bit PCM here, the other
// sample formats in the subclasses. The file is written under a temporary
// name from Begin on; End completes its header and puts it in the path's
// place, or removes it when the job was stopped short, leaving what the path
// held.
class SavingNotifier : public ISynthesisNotifier {
public:
    explicit SavingNotifier(const std::string& path) : path_(path) {}

    // Throws StreamException "Fail to open wav file." when the file cannot be created.
    void Begin(uint64_t frequency) override;
    void End(const StatusCode& status) override;
    void Stopped() override { stopped_ = true; }
    uint64_t Write(const std::vector<double>& samples) override;

protected:
    virtual void SetSampleFormat(WavHeader& header);
    virtual void ConvertSamples(const std::vector<double>& samples, std::vector<uint8_t>& bytes) const;

private:
    std::string path_;
    WavFile file_;
    std::vector<uint8_t> sampleBytes_;
    bool stopped_ = false;
};

class SavingNotifier24 : public SavingNotifier {
public:
    using SavingNotifier::SavingNotifier;

protected:
    void SetSampleFormat(WavHeader& header) override;
    void ConvertSamples(const std::vector<double>& samples, std::vector<uint8_t>& bytes) const override;
};

class SavingNotifier32 : public SavingNotifier {
public:
    using SavingNotifier::SavingNotifier;

protected:
    void SetSampleFormat(WavHeader& header) override;
    void ConvertSamples(const std::vector<double>& samples, std::vector<uint8_t>& bytes) const override;
};

// Stands for a sample format that does not exist: the job fails at Begin,
// before any file is created.
class InvalidSavingNotifier : public ISynthesisNotifier {
public:
    void Begin(uint64_t frequency) override;
    void End(const StatusCode&) override {}
    uint64_t Write(const std::vector<double>& samples) override { return samples.size(); }
};

}  // namespace nwsinger2
