#pragma once

#include "engine/core/XmlData.h"
#include "engine/score/XmlContainer.h"

namespace nwsinger2 {

// Reads one MusicXML note element of the read voice into the measure buffer:
// pitch or rest, duration in ticks, ties, slurs, articulations and the joined
// lyric lines. Type, dots and time modification are not read: every length
// comes from the duration. Further chord notes and grace notes are skipped,
// a cue note is a rest, and a gap that backup or forward left in the read
// voice is filled with a rest.
void ReadMusicXmlNote(const XmlData& element, XmlContainer& context);
// Backup moves the position back, at most to the bar line.
void ReadMusicXmlBackup(const XmlData& element, XmlContainer& context);
// Forward moves the position on; in the read voice it is a rest.
void ReadMusicXmlForward(const XmlData& element, XmlContainer& context);

}  // namespace nwsinger2
