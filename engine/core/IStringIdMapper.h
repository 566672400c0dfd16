#pragma once

#include <cstdint>
#include <string>

namespace nwsinger2 {

// Strings numbered by dense ids; id 0 is the empty string and means "absent".
class IStringIdMapper {
public:
    virtual ~IStringIdMapper() = default;
    virtual bool IsEmpty() const = 0;
    virtual const char* GetString(uint32_t id) const = 0;
    virtual uint32_t Get(const std::string& key) const = 0;
    virtual uint32_t Add(const std::string& key) = 0;
    // Number of non-empty strings.
    virtual uint64_t GetSize() const = 0;
};

}  // namespace nwsinger2
