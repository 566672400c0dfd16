/*
 * Maps dynamics text to an index and back through two parallel tables, one of short codes and one
 * of MusicXML names. Set searches the tables, and the getters read them at the stored index. Both
 * tables, the constants and the list in FromIndex must keep the same order, because the index is
 * all that a value stores.
 */
#include "engine/score/ScoreDynamics.h"

#include <stdexcept>

#include "engine/score/ScoreNameTable.h"

namespace nwsinger2 {

namespace {

// Entries must be in lower case, because the search lower-cases only the text it is given.
const char* const kCodes[ScoreDynamics::kCount] = {"p4", "p3", "p2", "p1", "mp", "n", "mf", "f1", "f2", "f3", "f4"};
const char* const kNames[ScoreDynamics::kCount] = {"pppp", "ppp", "pp", "p",   "mp",  "other-dynamics",
                                                   "mf",   "f",   "ff", "fff", "ffff"};

}  // namespace

const ScoreDynamics ScoreDynamics::kP4{uint64_t{0}};
const ScoreDynamics ScoreDynamics::kP3{uint64_t{1}};
const ScoreDynamics ScoreDynamics::kP2{uint64_t{2}};
const ScoreDynamics ScoreDynamics::kP1{uint64_t{3}};
const ScoreDynamics ScoreDynamics::kMp{uint64_t{4}};
const ScoreDynamics ScoreDynamics::kN{uint64_t{5}};
const ScoreDynamics ScoreDynamics::kMf{uint64_t{6}};
const ScoreDynamics ScoreDynamics::kF1{uint64_t{7}};
const ScoreDynamics ScoreDynamics::kF2{uint64_t{8}};
const ScoreDynamics ScoreDynamics::kF3{uint64_t{9}};
const ScoreDynamics ScoreDynamics::kF4{uint64_t{10}};

ScoreDynamics::ScoreDynamics(const std::string& text) {
    Set(text);
}

void ScoreDynamics::Set(const std::string& text) {
    // "FF" is no code but matches the long name at index 8, so GetCode() then returns "f2". "mp"
    // and "mf" stand at the same index in both tables.
    size_t index = FindLowerCaseName(text, kCodes, kCount);
    if (index == kNameNotFound) index = FindLowerCaseName(text, kNames, kCount);
    if (index == kNameNotFound) throw std::runtime_error("ScoreDynamics::Set() invalid argument");
    index_ = index;
}

const char* ScoreDynamics::GetCode() const {
    return kCodes[index_];
}

const char* ScoreDynamics::GetName() const {
    return kNames[index_];
}

const ScoreDynamics& ScoreDynamics::FromIndex(uint64_t index) {
    // Holds addresses, so callers get a reference to the constant itself.
    static const ScoreDynamics* const kAll[kCount] = {&kP4, &kP3, &kP2, &kP1, &kMp, &kN, &kMf, &kF1, &kF2, &kF3, &kF4};
    if (index >= kCount) throw std::out_of_range("ScoreDynamics::FromIndex() invalid argument");
    return *kAll[index];
}

}  // namespace nwsinger2
