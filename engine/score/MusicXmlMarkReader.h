#pragma once

#include "engine/core/XmlData.h"
#include "engine/score/XmlContainer.h"

namespace nwsinger2 {

// The marks of a MusicXML measure, buffered into the context's measure:
// an attributes element (divisions, key, time, multiple rests), a sound
// element (tempo) and a direction (tempo, dynamics, wedges).
void ReadMusicXmlAttributes(const XmlData& element, XmlContainer& context);
void ReadMusicXmlSound(const XmlData& element, XmlContainer& context);
void ReadMusicXmlDirection(const XmlData& element, XmlContainer& context);

}  // namespace nwsinger2
