#include "engine/core/RandomAccessFileWrappers.h"

#include <stdexcept>

#include "engine/core/StreamException.h"

namespace nwsinger2 {

namespace {

std::ios_base::seekdir ToSeekDirection(int32_t origin) {
    switch (origin) {
        case FROM_BEGIN: return std::ios_base::beg;
        case FROM_CURRENT: return std::ios_base::cur;
        case FROM_END: return std::ios_base::end;
        default: throw std::invalid_argument("Invalid direction of seek.");
    }
}

// The standard stream reports a failed position as -1, which compares as the
// largest unsigned value and so is never below the base.
uint64_t PositionFromBase(std::streamoff position, uint64_t base, const char* error) {
    const auto unsignedPosition = static_cast<uint64_t>(position);
    if (unsignedPosition < base) throw std::range_error(error);
    return unsignedPosition - base;
}

}  // namespace

InputRandomAccessFileWrapper::InputRandomAccessFileWrapper(std::ifstream& file) : reader_(file), file_(&file) {
    if (!file.is_open()) return;
    if (file.fail()) throw StreamException("InputRandomAccessFileWrapper::seek() stream is fail");
    base_ = static_cast<uint64_t>(static_cast<std::streamoff>(file.tellg()));
}

int64_t InputRandomAccessFileWrapper::Seek(int32_t offset, int32_t origin) {
    if (file_->fail()) throw StreamException("InputRandomAccessFileWrapper::seek() stream is fail");
    if (origin == FROM_BEGIN) {
        file_->seekg(static_cast<std::streamoff>(base_) + offset, std::ios_base::beg);
    } else {
        file_->seekg(offset, ToSeekDirection(origin));
    }
    return static_cast<int64_t>(GetPosition());
}

uint64_t InputRandomAccessFileWrapper::GetPosition() {
    return PositionFromBase(file_->tellg(), base_, "InputRandomAccessFileWrapper::GetPosition. Invalid position.");
}

OutputRandomAccessFileWrapper::OutputRandomAccessFileWrapper(std::ofstream& file) : writer_(file), file_(&file) {
    if (!file.is_open()) return;
    if (file.fail()) throw StreamException("OutputRandomAccessFileWrapper::seek() stream is fail");
    base_ = static_cast<uint64_t>(static_cast<std::streamoff>(file.tellp()));
}

int64_t OutputRandomAccessFileWrapper::Seek(int32_t offset, int32_t origin) {
    if (file_->fail()) throw StreamException("OutputRandomAccessFileWrapper::seek() stream is fail");
    if (origin == FROM_BEGIN) {
        file_->seekp(static_cast<std::streamoff>(base_) + offset, std::ios_base::beg);
    } else {
        file_->seekp(offset, ToSeekDirection(origin));
    }
    return static_cast<int64_t>(GetPosition());
}

uint64_t OutputRandomAccessFileWrapper::GetPosition() {
    return PositionFromBase(file_->tellp(), base_, "OutputRandomAccessFileWrapper::GetPosition. Invalid position.");
}

}  // namespace nwsinger2
