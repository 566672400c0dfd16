#include "app/voiceviews/SpeakerPictureData.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace cantelo {

namespace {

enum class RasterFormat { None, Png, Jpeg, Gif };

RasterFormat FormatOf(const uint8_t* bytes, size_t size) {
    static const uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size >= sizeof(png) && std::memcmp(bytes, png, sizeof(png)) == 0) return RasterFormat::Png;
    if (size >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff) return RasterFormat::Jpeg;
    if (size >= 6 && (std::memcmp(bytes, "GIF87a", 6) == 0 || std::memcmp(bytes, "GIF89a", 6) == 0))
        return RasterFormat::Gif;
    return RasterFormat::None;
}

bool WithinPixelLimits(uint32_t width, uint32_t height) {
    return width > 0 && height > 0 && width <= static_cast<uint32_t>(kMaxSpeakerPicturePixels) &&
           height <= static_cast<uint32_t>(kMaxSpeakerPicturePixels);
}

// Where a decoder writes its rows: an ARGB image of the size the header announced, one
// row pointer per line of it. Made by the caller, so that nothing with a destructor lives
// in a decoder's frame after its jump target.
struct PictureTarget {
    juce::Image image;
    std::unique_ptr<juce::Image::BitmapData> pixels;
    std::vector<uint8_t*> rows;

    void Allocate(uint32_t width, uint32_t height) {
        image = juce::Image(juce::Image::ARGB, static_cast<int>(width), static_cast<int>(height), false);
        pixels = std::make_unique<juce::Image::BitmapData>(image, juce::Image::BitmapData::writeOnly);
        rows.resize(height);
        for (uint32_t y = 0; y < height; ++y) rows[y] = pixels->getLinePointer(static_cast<int>(y));
    }
    // The decoders write straight alpha; JUCE keeps it premultiplied.
    juce::Image Finish() {
        const int width = image.getWidth();
        for (uint8_t* row : rows) {
            auto* pixel = reinterpret_cast<juce::PixelARGB*>(row);
            for (int x = 0; x < width; ++x, ++pixel)
                if (pixel->getAlpha() != 0xff) pixel->premultiply();
        }
        pixels.reset();
        return image;
    }
};

// libjpeg ends a fatal error by jumping back here instead of going on with broken state.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf back;
};

[[noreturn]] void LeaveJpeg(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->back, 1); }
void IgnoreJpegMessage(j_common_ptr) {}

bool DecodeJpegInto(const uint8_t* bytes, size_t size, PictureTarget& target) {
    jpeg_decompress_struct info;
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = LeaveJpeg;
    errors.manager.output_message = IgnoreJpegMessage;
    if (setjmp(errors.back) != 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || !WithinPixelLimits(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // The byte order of JUCE's ARGB pixels on this platform, with an opaque alpha.
    info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    if (info.output_components != 4 || !WithinPixelLimits(info.output_width, info.output_height)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    target.Allocate(info.output_width, info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = target.rows[info.output_scanline];
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// Bytes handed to libpng as it asks for them; running out is an error.
struct PngSource {
    const uint8_t* bytes;
    size_t size;
    size_t at;
};

void ReadPngBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > source->size - source->at) png_error(png, "cut short");
    std::memcpy(out, source->bytes + source->at, count);
    source->at += count;
}

[[noreturn]] void LeavePng(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void IgnorePngWarning(png_structp, png_const_charp) {}

bool DecodePngInto(const uint8_t* bytes, size_t size, PictureTarget& target) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, LeavePng, IgnorePngWarning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PngSource source{bytes, size, 0};
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_user_limits(png, kMaxSpeakerPicturePixels, kMaxSpeakerPicturePixels);
    png_set_chunk_malloc_max(png, kMaxSpeakerPictureBytes);
    png_set_read_fn(png, &source, ReadPngBytes);
#ifdef PNG_IGNORE_ADLER32
    // The chunks' own checksums still hold; the stream's second one only costs time.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_read_info(png, info);
    const uint32_t width = png_get_image_width(png, info);
    const uint32_t height = png_get_image_height(png, info);
    if (!WithinPixelLimits(width, height)) png_error(png, "too large");
    // Blue, green, red, alpha: the byte order of JUCE's ARGB pixels on this platform.
    png_set_strip_16(png);
    png_set_expand(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) png_error(png, "unexpected row layout");
    target.Allocate(width, height);
    png_read_image(png, target.rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// JUCE's own readers carry on after libjpeg's and libpng's fatal errors, so both formats
// go through the libraries directly.
juce::Image DecodeRasterImage(RasterFormat format, const void* data, size_t size) {
    PictureTarget target;
    const auto* bytes = static_cast<const uint8_t*>(data);
    const bool decoded = format == RasterFormat::Jpeg ? DecodeJpegInto(bytes, size, target)
                                                      : DecodePngInto(bytes, size, target);
    return decoded ? target.Finish() : juce::Image();
}

std::unique_ptr<juce::Drawable> DecodeRaster(RasterFormat format, const void* data, size_t size) {
    // JUCE's GIF reader indexes out of its buffer even on well-formed files: GIF
    // pictures are not shown.
    if (format == RasterFormat::Gif) return nullptr;
    const juce::Image image = DecodeRasterImage(format, data, size);
    if (!image.isValid()) return nullptr;
    auto drawable = std::make_unique<juce::DrawableImage>();
    drawable->setImage(image);
    return drawable;
}

}  // namespace

std::unique_ptr<juce::Drawable> DecodeSpeakerPicture(const void* data, size_t size) {
    if (data == nullptr || size == 0 || size > kMaxSpeakerPictureBytes) return nullptr;
    const RasterFormat format = FormatOf(static_cast<const uint8_t*>(data), size);
    if (format == RasterFormat::None) return nullptr;
    return DecodeRaster(format, data, size);
}

}  // namespace cantelo
