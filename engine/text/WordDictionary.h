#pragma once

#include <cstdint>
#include <string>

#include "engine/core/IStreamable.h"
#include "engine/core/IStringIdMapper.h"
#include "engine/core/StreamableStringList.h"
#include "engine/core/StringIdTree.h"
#include "engine/text/IdTable.h"

namespace nwsinger2 {

// A pronunciation dictionary: for a word id, candidate pronunciations, each
// with a set of named attributes ("POS", "SYLLABLE", ...). Word ids come from
// a mapper the caller owns.
//
// The word table maps a word id to entries (pronunciation index, attribute
// set number, 0 for none); the attribute table maps a set number to entries
// (name id, value id) of the attribute strings.
//
// Stored form: header length (u32) and header bytes, the pronunciations (a
// string list), the word table, the attribute table (id tables) and the
// attribute strings (a string-id tree).
class WordDictionary : public IStreamReadable, public IStreamWritable {
public:
    class Candidate {
    public:
        Candidate(const WordDictionary& dictionary, IdTable::Result entry) : dictionary_(&dictionary), entry_(entry) {}
        virtual ~Candidate() = default;
        std::string GetPronunciation() const;
        // The empty text when the candidate has no such attribute.
        std::string GetAttribute(const std::string& name) const;

    private:
        const WordDictionary* dictionary_;
        IdTable::Result entry_;
    };

    class CandidateList {
    public:
        CandidateList(const WordDictionary& dictionary, IdTable::ResultList entries)
            : dictionary_(&dictionary), entries_(entries) {}
        virtual ~CandidateList() = default;
        uint64_t GetSize() const { return entries_.GetSize(); }
        // An index not below GetSize throws std::out_of_range.
        Candidate GetCandidate(uint64_t index) const { return Candidate(*dictionary_, entries_.GetResult(index)); }
        // Some candidate's "LIAISON" attribute is a true word.
        bool HasTrueLiaison() const;

    private:
        const WordDictionary* dictionary_;
        IdTable::ResultList entries_;
    };

    void Clear();

    // Besides the forms of its parts, refuses (with StreamException and an
    // empty dictionary) entries that name a pronunciation or an attribute
    // string that does not exist.
    IInputStream& FromStream(IInputStream& stream) override;
    IOutputStream& ToStream(IOutputStream& stream) override;

    // Reads the user dictionary text form, one entry a line:
    //   word [pronunciation] NAME=value,NAME='value, quoted'  ;;; comment
    // A first line starting with ";;;" is the header. Word ids come from the
    // mapper's Add. False on the first malformed line or entry; entries
    // before it stay.
    bool FromTextStream(IInputStream& stream, IStringIdMapper& words);

    // Parses a comma-separated list of name=value pairs (quotes protect "="
    // and ",") and adds one candidate of the word; false on malformed text.
    bool AddEntry(uint64_t wordId, uint64_t pronunciationIndex, const std::string& attributes);

    CandidateList GetCandidateList(uint64_t wordId) const;
    const std::string& GetHeader() const { return header_; }

private:
    const char* FindFault() const;

    std::string header_;
    StreamableStringList pronunciations_;
    IdTable wordTable_;
    IdTable attributeTable_;
    StringIdTree attributeStrings_;
};

}  // namespace nwsinger2
