#pragma once

#include <cstdint>
#include <string>

#include "engine/core/CalculateSeekPosition.h"
#include "engine/synthesizer/ColumnReads.h"
#include "engine/synthesizer/IParameterCache.h"
#include "engine/synthesizer/IRandomAccessParameter.h"

namespace nwsinger2 {

// Gives a shared cache its own reading position; several readers may share
// one cache. Opening and closing release the cache, so a new label is
// computed afresh.
template <typename T>
class ParameterCacheReader : public IRandomAccessParameter<T>, public IColumnReader<T> {
public:
    // opener: opened and closed with the reader; may be null.
    ParameterCacheReader(IParameterCache<T>* cache, ILabelHolder* labelSource, IParameterOpener* opener = nullptr,
                         std::string name = {})
        : cache_(cache),
          columns_(dynamic_cast<IColumnCache<T>*>(cache)),
          labelSource_(labelSource),
          opener_(opener),
          name_(std::move(name)) {}
    ~ParameterCacheReader() override {
        position_ = 0;
        cache_->ReleaseCache();
    }

    const ILabel* GetLabel() override { return labelSource_->GetLabel(); }
    bool Open() override {
        position_ = 0;
        cache_->ReleaseCache();
        return opener_ != nullptr ? opener_->Open() : true;
    }
    void Close() override {
        position_ = 0;
        cache_->ReleaseCache();
        if (opener_ != nullptr) opener_->Close();
    }
    int64_t Seek(int32_t offset, int32_t origin) override {
        position_ = CalculateSeekPosition(position_, offset, origin);
        return static_cast<int64_t>(position_);
    }
    uint64_t GetPosition() override { return position_; }
    uint64_t Read(uint64_t count, IParameters<T>& out) override {
        const uint64_t read = cache_->Get(position_, count, out, true);
        position_ += read;
        return read;
    }
    // Where the cache copies out parts of frames.
    bool ReadsColumns() const override { return columns_ != nullptr; }
    uint64_t ReadColumns(uint64_t count, uint64_t begin, uint64_t length, IParameters<T>& out) override {
        const uint64_t read = columns_->GetColumns(position_, count, begin, length, out, true);
        position_ += read;
        return read;
    }

    const std::string& GetName() const { return name_; }

private:
    IParameterCache<T>* cache_;
    IColumnCache<T>* columns_;
    ILabelHolder* labelSource_;
    IParameterOpener* opener_;
    uint64_t position_ = 0;
    std::string name_;
};

}  // namespace nwsinger2
