#include "app/document/VoiceCatalogueRecords.h"

VocoderInformation_V2::~VocoderInformation_V2() = default;
SpecialSymbolInformation::~SpecialSymbolInformation() = default;
VoiceInformation_V2::~VoiceInformation_V2() = default;
SpeakerInformation_V2::~SpeakerInformation_V2() = default;
