#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nwsinger2 {

class Configuration;

// Reads the value forms of a voice's settings. For a language other than 0 a
// key is looked up first as the language's code, "_" and the key (used
// whenever the configuration holds it, even empty), then as the plain key.
// Number texts that are not numbers raise the standard conversion errors; an
// unsigned value with a minus sign raises std::out_of_range.
class VoiceSettingReader {
public:
    using Vectors = std::vector<std::vector<double>>;

    VoiceSettingReader(const Configuration& configuration, int32_t languageId);

    const std::string& Get(const std::string& key) const;
    bool IsEmpty(const std::string& key) const { return Get(key).empty(); }

    // An empty text gives the default.
    uint64_t GetUnsigned(const std::string& key, uint64_t defaultValue) const;
    double GetReal(const std::string& key, double defaultValue) const;
    // The value, not the default, is limited to [lowest, highest].
    double GetClampedReal(const std::string& key, double defaultValue, double lowest, double highest) const;
    // Lower-cased.
    std::string GetWord(const std::string& key, const std::string& defaultWord) const;

    // Items at the separator (a backslash keeps a separator in its item).
    bool GetTexts(const std::string& key, char separator, std::vector<std::string>& items, bool trim) const;
    // Items at ","; an empty item is 0.
    bool GetReals(const std::string& key, std::vector<double>& values) const;
    bool GetUnsignedList(const std::string& key, std::vector<uint64_t>& values) const;
    // Vectors at ";", their elements at ","; false when the vectors differ in length.
    bool GetVectors(const std::string& key, Vectors& vectors) const;

private:
    const Configuration& configuration_;
    std::string prefix_;
};

}  // namespace nwsinger2
