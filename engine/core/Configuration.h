#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/IStreamable.h"

namespace nwsinger2 {

// Key/value settings of voices, language packages and analysers, with a
// binary form (the stored map form) and a text form of "KEY = value" lines.
// Values are plain text; list and table values are split on request.
class Configuration : public IStreamReadable, public IStreamWritable {
public:
    class IListGetter {
    public:
        virtual ~IListGetter() = default;
        // False stops the split.
        virtual bool Add(const std::string& item) = 0;
        virtual char GetSeparator() const = 0;
    };

    class ITableGetter {
    public:
        virtual ~ITableGetter() = default;
        // False stops the split.
        virtual bool Add(const std::string& key, const std::string& value) = 0;
        virtual char GetSeparator() const = 0;
        virtual char GetColumnSeparator() const = 0;
    };

    class ListGetter : public IListGetter {
    public:
        ListGetter(std::vector<std::string>* target, char separator) : target_(target), separator_(separator) {}
        bool Add(const std::string& item) override;
        char GetSeparator() const override { return separator_; }

    private:
        std::vector<std::string>* target_;
        char separator_;
    };

    // Refuses a key that is present already.
    class TableGetter : public ITableGetter {
    public:
        TableGetter(std::map<std::string, std::string>* target, char separator, char columnSeparator)
            : target_(target), separator_(separator), columnSeparator_(columnSeparator) {}
        bool Add(const std::string& key, const std::string& value) override;
        char GetSeparator() const override { return separator_; }
        char GetColumnSeparator() const override { return columnSeparator_; }

    private:
        std::map<std::string, std::string>* target_;
        char separator_;
        char columnSeparator_;
    };

    IInputStream& FromStream(IInputStream& stream) override;
    IOutputStream& ToStream(IOutputStream& stream) override;

    // Replaces the entries with those of a text. ";;;" starts a comment,
    // enclosing quotes are removed and the last occurrence of a key wins; a
    // line without "=" is stored under the empty key. False on a line whose
    // key is empty or when the stream fails part-way (earlier lines stay).
    bool Load(IInputStream& stream);

    void Clear() { entries_.clear(); }
    // The empty string for a missing key.
    const std::string& Get(const std::string& key) const;
    std::string GetOrDefault(const std::string& key, const std::string& defaultValue) const;
    bool Contains(const std::string& key) const { return entries_.count(key) != 0; }
    void Set(const std::string& key, const std::string& value) { entries_[key] = value; }
    size_t Erase(const std::string& key) { return entries_.erase(key); }
    const std::map<std::string, std::string>& GetEntries() const { return entries_; }

    // Typed reads of option values. A missing or empty value gives the
    // default. GetBool takes the value as stored: a true or false word
    // (IsTrueString, IsFalseString) gives that value, anything else returns
    // false and leaves value unchanged. GetDouble and GetUInt64 trim the value
    // first (only white space reads as 0) and convert it with
    // ConvertToDouble or ConvertToUInt64, whose errors they pass on.
    bool GetBool(const std::string& key, bool defaultValue, bool& value) const;
    bool GetDouble(const std::string& key, double defaultValue, double& value) const;
    bool GetUInt64(const std::string& key, uint64_t defaultValue, uint64_t& value) const;

    // A backslash before the separator makes it literal; before anything else
    // it stays. A missing key or empty value gives no items and true.
    bool GetList(const std::string& key, IListGetter& getter) const;
    // Rows at the getter's separator, each exactly two cells at its column
    // separator; empty rows are skipped.
    bool GetTable(const std::string& key, ITableGetter& getter) const;

private:
    std::map<std::string, std::string> entries_;
};

}  // namespace nwsinger2
