#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/Configuration.h"
#include "engine/lyrics/HangulSyllable.h"

namespace nwsinger2 {

// Readers of the jamo-keyed tables of a Korean language configuration.
// Items are separated by ";" (by "," for a set), a backslash makes a
// separator literal, blanks around items are trimmed and empty items are
// dropped; a jamo is written as one compatibility jamo letter, or "-" for
// none where none is allowed. Each reader adds to its table (the last item
// of a key wins) and returns false at the first bad item, keeping the items
// before it. A null key or one the configuration lacks fails.

using JamoPair = std::pair<Jamo, Jamo>;
using JamoTriple = std::tuple<Jamo, Jamo, Jamo>;
using JamoTextTable = std::map<Jamo, std::string>;
using JamoListTable = std::map<Jamo, std::vector<Jamo>>;
using JamoIntegerTable = std::map<Jamo, int32_t>;
using JamoMapTable = std::map<Jamo, Jamo>;
using JamoSet = std::set<Jamo>;
using JamoPairRules = std::map<JamoPair, JamoPair>;
using JamoTripleRules = std::map<JamoTriple, JamoPair>;

// One jamo, trimmed; "-" gives 0.
bool ParseJamo(const std::string& text, Jamo& out);
// Jamo separated by commas, runs of commas counting as one.
bool ParseJamoList(const std::string& text, std::vector<Jamo>& out);

// "J:text"
bool ReadJamoTextTable(const Configuration& configuration, const char* key, JamoTextTable& table);
// "J:K1,K2,..."
bool ReadJamoListTable(const Configuration& configuration, const char* key, JamoListTable& table);
// "J:n"
bool ReadJamoIntegerTable(const Configuration& configuration, const char* key, JamoIntegerTable& table);
// "J:K"
bool ReadJamoMapTable(const Configuration& configuration, const char* key, JamoMapTable& table);
// "J,J,..."
bool ReadJamoSet(const Configuration& configuration, const char* key, JamoSet& set);
// "A,B:C,D"
bool ReadJamoPairRules(const Configuration& configuration, const char* key, JamoPairRules& rules);
// "A,B,C:D,E"
bool ReadJamoTripleRules(const Configuration& configuration, const char* key, JamoTripleRules& rules);

}  // namespace nwsinger2
