/*
 * Draws a file's waveform at zooms where one pixel column spans no more samples than one stored
 * thumbnail level. Draw checks the file's facts and hands each channel to DrawChannel, which turns
 * columns into runs of samples; LevelsOf reduces a run to a low and a high level, taking its
 * values from Page, which finds them in the shared pool or decodes them. The pool's mutex stays
 * locked through the whole of Draw, because the page pointers lead into pool storage that another
 * waveform's additions could drop. The reader is opened at the first page missing from the pool
 * and closed when the drawing ends.
 */
#include "app/hostaudio/CloseWaveform.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <list>
#include <map>
#include <mutex>
#include <vector>

namespace cantelo {

namespace {

// Sample 40000, for example, lies in page 2 at offset 7232.
constexpr int kPageSamples = 16384;
// The thumbnail's levels: a sample of full scale is 127.
constexpr float kLevelScale = 127.0f;
constexpr int kLowestLevel = -128;
constexpr int kHighestLevel = 127;
// The thumbnail's columns reach 0.3 pixels beyond their extremes, over 256 level steps.
constexpr float kColumnOverhang = 0.3f;
constexpr float kLevelSteps = 256.0f;

// Each waveform takes its own number, so two of the same file keep separate pages and dropping
// one's pages leaves the other's alone.
std::atomic<std::uint64_t> nextOwner{1};

// What the thumbnail stores for a sample: its value scaled to 127 and rounded. Rounding
// keeps order, so the least and greatest of a run's stored values are the stored values
// of its least and greatest samples, which is what the thumbnail stores for the run.
juce::int8 LevelOf(float value) {
    // 0.25 becomes 31.75 and is stored as 32. Floating-point files can go beyond full scale: 1.5
    // would be about 190, which does not fit 8 bits, so it is held at 127.
    return static_cast<juce::int8>(juce::jlimit(kLowestLevel, kHighestLevel, juce::roundToInt(value * kLevelScale)));
}

}  // namespace

// The pages of every file's close waveform, the least recently used dropped first once
// they pass the budget. Used from whichever thread paints, one paint at a time.
class WaveformPagePool {
public:
    // The methods do not lock; the caller holds this for as long as it uses a returned pointer.
    std::mutex mutex;

    const juce::int8* Find(std::uint64_t owner, juce::int64 page) {
        const auto found = index.find({owner, page});
        if (found == index.end()) return nullptr;
        // Splicing moves the entry to the front without invalidating its iterator, so the index
        // needs no update.
        pages.splice(pages.begin(), pages, found->second);
        return found->second->levels.data();
    }

    // The key must not be in the pool yet, which Page ensures by calling Find first. A second
    // entry under one key would take over the index, and evicting the older one would then erase
    // the newer one's index entry.
    const juce::int8* Add(std::uint64_t owner, juce::int64 page, std::vector<juce::int8> levels) {
        bytes += levels.size();
        pages.push_front({owner, page, std::move(levels)});
        index[{owner, page}] = pages.begin();
        // The page just added stays even if it alone passes the budget, since its pointer is about
        // to be returned. A stereo page takes 32768 bytes, so the budget holds 1024 of them.
        while (bytes > CloseWaveform::kPageBudgetBytes && pages.size() > 1) {
            const Entry& oldest = pages.back();
            bytes -= oldest.levels.size();
            index.erase({oldest.owner, oldest.page});
            pages.pop_back();
        }
        return pages.front().levels.data();
    }

    void Drop(std::uint64_t owner) {
        for (auto it = pages.begin(); it != pages.end();) {
            if (it->owner != owner) {
                ++it;
                continue;
            }
            bytes -= it->levels.size();
            // The index entry goes first, as its key is read from the list entry erased next.
            index.erase({it->owner, it->page});
            it = pages.erase(it);
        }
    }

private:
    struct Entry {
        std::uint64_t owner;
        juce::int64 page;
        std::vector<juce::int8> levels;  // channel after channel
    };
    std::list<Entry> pages;
    std::map<std::pair<std::uint64_t, juce::int64>, std::list<Entry>::iterator> index;
    std::size_t bytes = 0;
};

CloseWaveform::CloseWaveform(juce::AudioFormatManager& f, const juce::File& source, int samplesPerLevel)
    : formats(f), file(source), samplesPerThumbnailSample(samplesPerLevel), owner(nextOwner++) {}

// The lock ends with this body, before the pool member is destroyed and may take the mutex with
// it.
CloseWaveform::~CloseWaveform() {
    const std::lock_guard<std::mutex> lock(pool->mutex);
    pool->Drop(owner);
}

// Needs the pool's mutex held, as it may drop pages. The time and size are stored before the file
// is opened, so a file that cannot be read leaves zero channels and is not opened again until it
// changes. The initial size of -1 makes the first call read the file.
bool CloseWaveform::ReadFacts() {
    const juce::Time modified = file.getLastModificationTime();
    const juce::int64 bytes = file.getSize();
    if (modified == facts.modified && bytes == facts.bytes) return facts.channels > 0;
    pool->Drop(owner);
    facts = {};
    facts.modified = modified;
    facts.bytes = bytes;
    std::unique_ptr<juce::AudioFormatReader> opened(formats.createReaderFor(file));
    if (opened == nullptr || opened->sampleRate <= 0.0 || opened->numChannels == 0) return false;
    facts.sampleRate = opened->sampleRate;
    facts.length = opened->lengthInSamples;
    facts.channels = static_cast<int>(opened->numChannels);
    facts.floatingPoint = opened->usesFloatingPointData;
    return true;
}

bool CloseWaveform::Draw(juce::Graphics& g, juce::Rectangle<int> area, double startTime, double endTime, int channels) {
    const int width = area.getWidth();
    const double timePerPixel = (endTime - startTime) / width;
    // A zero width has already made the quotient infinite or NaN, but it is not used before this
    // test; the negated comparison turns NaN away too.
    if (width <= 0 || !(timePerPixel > 0.0) || channels <= 0) return false;
    // Farther out the thumbnail draws from its own levels.
    const auto fartherOut = [&] { return timePerPixel * facts.sampleRate > samplesPerThumbnailSample; };
    const std::lock_guard<std::mutex> lock(pool->mutex);
    // Facts from an earlier paint settle a far view without touching the disk. The test is
    // repeated after ReadFacts, which may have found another sample rate. At 48000 Hz a column of
    // 0.01 seconds spans 480 samples, so it is drawn here only if a stored level covers at least
    // 480.
    if (facts.channels > 0 && fartherOut()) return false;
    if (!ReadFacts() || facts.channels != channels || fartherOut()) return false;
    // Another waveform may have evicted the remembered page since the last paint, so it cannot be
    // carried over.
    lastPageIndex = -1;
    lastPage = nullptr;
    for (int i = 0; i < channels; ++i) {
        // Neighbouring channels share a boundary, so no row is lost: a height of 101 with two
        // channels splits into 0 to 50 and 50 to 101.
        const int y1 = juce::roundToInt((i * area.getHeight()) / channels);
        const int y2 = juce::roundToInt(((i + 1) * area.getHeight()) / channels);
        DrawChannel(g, {area.getX(), area.getY() + y1, width, y2 - y1}, startTime, timePerPixel, i);
    }
    reader.reset();
    lastPage = nullptr;
    return true;
}

void CloseWaveform::DrawChannel(juce::Graphics& g, juce::Rectangle<int> area, double startTime, double timePerPixel,
                                int channel) {
    const juce::Rectangle<int> clip = g.getClipBounds().getIntersection(area);
    if (clip.isEmpty()) return;
    const auto topY = static_cast<float>(area.getY());
    const auto bottomY = static_cast<float>(area.getBottom());
    const float midY = (topY + bottomY) * 0.5f;
    const float vscale = (bottomY - topY) / kLevelSteps;

    // The column boundaries come from adding the time per pixel column after column, as
    // the thumbnail adds it, from the area's left edge.
    const int firstColumn = clip.getX() - area.getX();
    const int endColumn = clip.getRight() - area.getX();
    const double rate = facts.sampleRate;
    int sample = juce::roundToInt(startTime * rate);
    juce::RectangleList<float> waveform;
    waveform.ensureStorageAllocated(clip.getWidth());
    auto x = static_cast<float>(clip.getX());
    // Columns left of the clip are stepped through undrawn, so that a partial repaint gathers the
    // same rounding in startTime as a full one.
    for (int column = 0; column < endColumn; ++column) {
        const int nextSample = juce::roundToInt((startTime + timePerPixel) * rate);
        if (column >= firstColumn) {
            if (sample >= 0 && sample < facts.length) {
                juce::int8 low = 0, high = 0;
                // Closer than one sample per pixel, neighbouring boundaries can round to the same
                // sample; the minimum of one still gives such a column a value.
                LevelsOf(sample, std::max(1, nextSample - sample), channel, low, high);
                if (high > low) {
                    // The overhang is cut at the channel's edges, so a loud column does not spill
                    // into its neighbour. Silence, widened to levels 0 to 1, is 1.1 pixels tall in
                    // a channel 128 pixels high.
                    const float top = std::max(midY - high * vscale - kColumnOverhang, topY);
                    const float bottom = std::min(midY - low * vscale + kColumnOverhang, bottomY);
                    waveform.addWithoutMerging({x, top, 1.0f, bottom - top});
                }
            }
            x += 1.0f;
        }
        startTime += timePerPixel;
        sample = nextSample;
    }
    g.fillRectList(waveform);
}

void CloseWaveform::LevelsOf(juce::int64 first, int count, int channel, juce::int8& low, juce::int8& high) {
    // The range starts inside out, so the first value read sets both ends.
    int least = kHighestLevel, greatest = kLowestLevel;
    const juce::int64 end = first + count;
    // Past the file's end the samples read as silence.
    if (end > facts.length) least = greatest = 0;
    // One turn per page: a run of 10 samples from 16380 takes offsets 16380 to 16383 of page 0,
    // then 0 to 5 of page 1.
    for (juce::int64 at = first; at < std::min(end, facts.length);) {
        const juce::int64 pageIndex = at / kPageSamples;
        const int offset = static_cast<int>(at - pageIndex * kPageSamples);
        const int stop = static_cast<int>(
            std::min<juce::int64>(kPageSamples, std::min(end, facts.length) - pageIndex * kPageSamples));
        const juce::int8* levels = Page(pageIndex);
        if (levels == nullptr) {
            least = std::min(least, 0);
            greatest = std::max(greatest, 0);
        } else {
            const juce::int8* values = levels + static_cast<std::size_t>(channel) * kPageSamples;
            for (int i = offset; i < stop; ++i) {
                least = std::min<int>(least, values[i]);
                greatest = std::max<int>(greatest, values[i]);
            }
        }
        at = pageIndex * kPageSamples + stop;
    }
    // The thumbnail widens a run of one level to two, upwards unless it is at the top.
    if (least == greatest) {
        // One level above 127 would not fit 8 bits, so a run at 127 becomes 126 to 127, while one
        // at 0 becomes 0 to 1.
        if (greatest == kHighestLevel)
            --least;
        else
            ++greatest;
    }
    low = static_cast<juce::int8>(least);
    high = static_cast<juce::int8>(greatest);
}

const juce::int8* CloseWaveform::Page(juce::int64 index) {
    // Neighbouring columns mostly share a page, so this spares the map lookup. The remembered page
    // was the last one found or added, hence at the front of the pool and not evicted meanwhile.
    if (index == lastPageIndex) return lastPage;
    const juce::int8* found = pool->Find(owner, index);
    if (found == nullptr) {
        if (reader == nullptr) reader.reset(formats.createReaderFor(file));
        // The file may have been replaced since ReadFacts; pages are laid out for the channel
        // count in the facts.
        if (reader == nullptr || static_cast<int>(reader->numChannels) != facts.channels) return nullptr;
        std::vector<std::vector<int>> samples(static_cast<std::size_t>(facts.channels),
                                              std::vector<int>(kPageSamples, 0));
        std::vector<int*> channels;
        for (auto& channel : samples) channels.push_back(channel.data());
        std::vector<juce::int8> levels(static_cast<std::size_t>(facts.channels) * kPageSamples, 0);
        // If the read fails, the page is still added, as silence.
        if (reader->read(channels.data(), facts.channels, index * kPageSamples, kPageSamples, false)) {
            for (int c = 0; c < facts.channels; ++c) {
                juce::int8* out = levels.data() + static_cast<std::size_t>(c) * kPageSamples;
                const int* in = samples[static_cast<std::size_t>(c)].data();
                for (int i = 0; i < kPageSamples; ++i) {
                    float value;
                    // JUCE readers of floating-point data put the float's bits into the int
                    // buffer, so they are copied, not converted; integer samples use the full
                    // 32-bit range whatever the file's depth.
                    if (facts.floatingPoint)
                        std::memcpy(&value, in + i, sizeof value);
                    else
                        value = static_cast<float>(in[i]) / static_cast<float>(std::numeric_limits<int>::max());
                    out[i] = LevelOf(value);
                }
            }
        }
        found = pool->Add(owner, index, std::move(levels));
    }
    lastPageIndex = index;
    lastPage = found;
    return found;
}

}  // namespace cantelo
