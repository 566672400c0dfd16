#include "engine/core/OutputFile.h"

#include "engine/core/FileName.h"

namespace nwsinger2 {

OutputFile::OutputFile() : wrapper_(file_) {}

OutputFile::OutputFile(const std::string& path, std::ios_base::openmode mode)
    : file_(CheckFileName(path), mode | std::ios_base::out), wrapper_(file_) {}

void OutputFile::Open(const std::string& path, std::ios_base::openmode mode) {
    file_.open(CheckFileName(path), mode | std::ios_base::out);
}

bool OutputFile::Close() {
    file_.close();
    return !file_.fail();
}

}  // namespace nwsinger2
