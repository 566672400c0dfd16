/*
 * Loads a song file into memory, lets a manager parse it in the chosen format and lists the
 * entries a singer can use. The manager stays inside the preview, so song data can later be taken
 * from it without reading the file again. The status starts as unreadable, so a return before
 * parsing needs no status of its own.
 */
#include "app/singer/ImportPreview.h"

namespace cantelo {

namespace {

constexpr int kRefused = 4;

}  // namespace

ImportPreviewData GetImportPreviewData(const juce::String& path, int format) {
    ImportPreviewData preview;
    juce::MemoryBlock bytes;
    const juce::File file(path);
    if (!file.existsAsFile() || !file.loadFileAsData(bytes)) return preview;
    preview.manager = std::make_unique<nwsynthesisdata::NWSynthesisDataManager>();
    uint64_t code = 0;
    switch (format) {
        case ImportPreviewData::kUst: code = preview.manager->LoadUst(bytes.getData(), bytes.getSize()); break;
        case ImportPreviewData::kJson: code = preview.manager->LoadJson(bytes.getData(), bytes.getSize()); break;
        default: code = preview.manager->LoadXml(bytes.getData(), bytes.getSize()); break;
    }
    if (code != 0) {
        preview.status = ImportPreviewData::kRejected;
        return preview;
    }
    // For UST the entry kind is not checked: entry 0 is listed whenever there is one.
    if (format == ImportPreviewData::kUst) {
        if (preview.manager->GetSize() > 0) preview.singerTracks.push_back(0);
    } else {
        for (uint64_t i = 0; i < preview.manager->GetSize(); ++i)
            if (preview.manager->GetType(i) == nwsynthesisdata::kTrackKindSinger)
                preview.singerTracks.push_back(static_cast<int64_t>(i));
    }
    preview.status = preview.singerTracks.empty() ? ImportPreviewData::kNoSingerTrack : ImportPreviewData::kUsable;
    return preview;
}

int GetImportedSingerData(const ImportPreviewData& preview, nwsynthesisdata::NWSingerData& data) {
    // Entry 0 is asked for whatever singerTracks lists. After a rejected load the manager is still
    // set, so its own result decides.
    if (preview.manager == nullptr || preview.manager->GetSingerData(0, data) != 0) return kRefused;
    return 0;
}

}  // namespace cantelo
