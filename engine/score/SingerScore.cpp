#include "engine/score/SingerScore.h"

#include <ios>
#include <stdexcept>

#include "engine/core/MemoryStream.h"
#include "engine/core/OutputFile.h"
#include "engine/score/MusicXmlReader.h"
#include "engine/score/MusicXmlWriter.h"
#include "engine/score/TemporalScore.h"
#include "engine/score/WritableStrStream.h"

namespace nwsinger2 {

namespace {

// Holds a document's events until the reader has finished with it. A tempo
// the public score calls would refuse is left out: the score could not be
// copied, nor its note lengths measured, with it.
class LoadedDocument : public TemporalScore {
public:
    void AddTempoMark(double tempo) override {
        if (tempo > 0.0) TemporalScore::AddTempoMark(tempo);
    }
};

}  // namespace

StatusCode SingerScore::LoadMusicXml(const void* data, size_t size) {
    if (data == nullptr && size > 0) throw std::invalid_argument("SingerScore::LoadMusicXml() Data is NULL.");
    MemoryStream stream;
    stream.Reserve(size);
    if (size > 0) stream.Write(data, size);
    stream.ResetReadPosition();
    return ReadMusicXml(stream);
}

StatusCode SingerScore::ReadMusicXml(IInputStream& stream) {
    MusicXmlReader reader;
    if (!reader.Read(stream)) return StatusCode::IoError;
    // The reader can still give up part way through the document; staging
    // its events keeps a half-read document out of the score.
    LoadedDocument staged;
    reader.Write(staged);
    staged.Write(doctor_);
    return StatusCode::Success;
}

StatusCode SingerScore::SaveMusicXml(const std::string& path) {
    // The whole document stands before the file is opened: a score the writer
    // refuses leaves the file as it was.
    MusicXmlWriter writer;
    const StatusCode built = BuildMusicXml(writer);
    if (built != StatusCode::Success) return built;
    OutputFile file(path, std::ios_base::out);
    if (!file.IsGood()) return StatusCode::IoError;
    const StatusCode written = WriteDocument(writer, file);
    if (!file.Close()) return StatusCode::IoError;
    return written;
}

StatusCode SingerScore::WriteMusicXml(IOutputStream& stream) {
    MusicXmlWriter writer;
    const StatusCode built = BuildMusicXml(writer);
    return built == StatusCode::Success ? WriteDocument(writer, stream) : built;
}

StatusCode SingerScore::BuildMusicXml(MusicXmlWriter& writer) {
    try {
        doctor_.Write(writer);
    } catch (const std::length_error&) {
        return StatusCode::InvalidInputError;
    }
    return StatusCode::Success;
}

StatusCode SingerScore::WriteDocument(MusicXmlWriter& writer, IOutputStream& stream) {
    WritableStrStream sink(stream);
    if (!writer.WriteDocument(sink)) return StatusCode::IoError;
    sink.flush();
    return sink.good() ? StatusCode::Success : StatusCode::IoError;
}

}  // namespace nwsinger2
