#pragma once

#include "engine/core/XmlData.h"
#include "engine/score/XmlContainer.h"

namespace nwsinger2 {

// Reads one MusicXML note element into the measure buffer: pitch or rest,
// duration in ticks, ties, slurs, articulations and the joined lyric lines.
// Type, dots, time modification, chord and voice are not read: every length
// comes from the duration.
void ReadMusicXmlNote(const XmlData& element, XmlContainer& context);

}  // namespace nwsinger2
