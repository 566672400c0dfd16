/*
 * Translates between syllabic names and the index a value stores.
 */
#include "engine/score/ScoreSyllabic.h"

#include "engine/score/ScoreNameTable.h"

namespace nwsinger2 {

namespace {

// The order must match the constants below: "end" is at 2, the index of kEnd.
const char* const kSyllabicNames[ScoreSyllabic::kCount] = {"single", "begin", "end", "middle"};

}  // namespace

const ScoreSyllabic ScoreSyllabic::kSingle{uint64_t{0}};
const ScoreSyllabic ScoreSyllabic::kBegin{uint64_t{1}};
const ScoreSyllabic ScoreSyllabic::kEnd{uint64_t{2}};
const ScoreSyllabic ScoreSyllabic::kMiddle{uint64_t{3}};

ScoreSyllabic::ScoreSyllabic(const std::string& text) {
    Set(text);
}

void ScoreSyllabic::Set(const std::string& text) {
    // Letter case does not matter, so "Middle" gives 3. An unknown name throws before index_ is
    // assigned, which keeps the old value.
    index_ = LookUpName(text, kSyllabicNames, kCount, "ScoreSyllabic::Set() invalid argument");
}

const char* ScoreSyllabic::GetName() const {
    return kSyllabicNames[index_];
}

std::ostream& operator<<(std::ostream& stream, const ScoreSyllabic& syllabic) {
    return stream << syllabic.GetName();
}

}  // namespace nwsinger2
