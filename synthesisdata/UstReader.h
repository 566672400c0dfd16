#pragma once

#include <cstdint>
#include <string>

#include "engine/api/INWScore.h"

namespace nwsynthesisdata {

class NWSynthesisDataManagerImpl;

// Reads a UST file's text: its tempos (all at the start), then its note
// sections in order as notes and rests, lengths doubled to 960 ticks per
// quarter note and note numbers lowered by 12. Lyrics and the project name are
// taken as UTF-8 when the version section says so, else converted from the
// Windows code page. 5 for a number that cannot be read, is out of range, or
// a note number outside 12 to 139; the score's own answers are ignored.
uint64_t ReadUst(const std::string& text, nwsinger2::INWScore& score, std::string& projectName);

// Replaces the entries with the file's one singer track; 5, with no entries,
// when ReadUst fails.
uint64_t ReadUstProject(NWSynthesisDataManagerImpl& manager, const std::string& text);

}  // namespace nwsynthesisdata
