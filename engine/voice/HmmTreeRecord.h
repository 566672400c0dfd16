#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/StreamForward.h"
#include "engine/voice/HmmTree.h"

namespace nwsinger2 {

class HmmQuestionTable;
class LabelPatternPool;

// Reads a tree record, the text of question definitions ("QS" name {patterns})
// and trees (a header token holding the state number in brackets, then the
// body) in any order, into a model's question table and tree list, trees in
// record order with their state index counted from 0. Other tokens are
// ignored. Number texts that are not numbers raise the standard conversion
// errors. False, too, when the stream fails part-way. On false or an error,
// both are left empty.
bool LoadHmmTreeRecord(IInputStream& stream, HmmQuestionTable& questions, LabelPatternPool& pool,
                       std::vector<std::unique_ptr<HmmTree>>& trees);

// The number between the first "[" and the next "]" of a token, 0 when there
// is none.
uint64_t ParseBracketedNumber(const std::string& token);

// The number the text ends with; -1 when it ends with no digit or with a
// number above the largest 32-bit signed value.
int64_t ParseTrailingNumber(const std::string& text);

}  // namespace nwsinger2
