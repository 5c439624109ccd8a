#include "picture/PngRead.h"

#include "picture/BoxReduction.h"

#include <png.h>

#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

// Largest chunk other than the picture data that is read: text, colour
// profiles and the like of a picture are far smaller. A chunk claiming more
// is damage, not a reason to find its size in memory.
constexpr png_alloc_size_t MaxChunkBytes = 16 << 20;

// What the read keeps: made before libpng may jump out of a read step,
// released after it. No C++ object lives in a frame libpng may leave by a
// long jump.
struct PngRead {
    QIODevice *device = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    bool outOfMemory = false;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int interlace = PNG_INTERLACE_NONE;
    bool alpha = false;
    std::vector<png_byte> row;  // one row of the picture, 8-bit RGBA
    std::unique_ptr<BoxReduction> reduction;
};

void pngReadBytes(png_structp png, png_bytep data, size_t length)
{
    auto *read = static_cast<PngRead *>(png_get_io_ptr(png));
    if (read->device->read(reinterpret_cast<char *>(data), qint64(length)) != qint64(length))
        png_error(png, "the file ends early");
}

[[noreturn]] void pngFailed(png_structp png, png_const_charp message)
{
    // libpng says "out of memory" (any case) where an allocation failed.
    auto *read = static_cast<PngRead *>(png_get_error_ptr(png));
    if (message && (std::strstr(message, "ut of memory") || std::strstr(message, "nsufficient memory")))
        read->outOfMemory = true;
    png_longjmp(png, 1);
}

void pngWarned(png_structp, png_const_charp) {}

// The header, and the transformations that make every row 8-bit RGBA.
bool readInfo(PngRead &r)
{
    if (setjmp(png_jmpbuf(r.png)))
        return false;
    png_set_read_fn(r.png, &r, pngReadBytes);
    png_set_chunk_malloc_max(r.png, MaxChunkBytes);
    png_read_info(r.png, r.info);
    r.interlace = png_get_interlace_type(r.png, r.info);
    if (r.interlace != PNG_INTERLACE_NONE && r.interlace != PNG_INTERLACE_ADAM7)
        return false;
    r.width = png_get_image_width(r.png, r.info);
    r.height = png_get_image_height(r.png, r.info);
    r.alpha = (png_get_color_type(r.png, r.info) & PNG_COLOR_MASK_ALPHA) != 0 ||
              png_get_valid(r.png, r.info, PNG_INFO_tRNS) != 0;
    png_set_expand(r.png);
    png_set_scale_16(r.png);
    png_set_gray_to_rgb(r.png);
    png_set_add_alpha(r.png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(r.png, r.info);
    return r.width > 0 && r.height > 0 && png_get_rowbytes(r.png, r.info) == size_t(r.width) * 4;
}

// Every row into the reduction. Without libpng's interlace handling each
// pass of an interlaced picture comes as a small picture of its own, whose
// pixels lie on a grid of the whole one.
bool readRows(PngRead &r)
{
    if (setjmp(png_jmpbuf(r.png)))
        return false;
    const qint64 width = r.width;
    const qint64 height = r.height;
    if (r.interlace == PNG_INTERLACE_ADAM7) {
        for (int pass = 0; pass < 7; ++pass) {
            const qint64 columns = PNG_PASS_COLS(width, pass);
            const qint64 rows = PNG_PASS_ROWS(height, pass);
            if (columns == 0 || rows == 0)
                continue;  // libpng skips an empty pass
            for (qint64 i = 0; i < rows; ++i) {
                png_read_row(r.png, r.row.data(), nullptr);
                r.reduction->addRow(PNG_ROW_FROM_PASS_ROW(i, pass), r.row.data(), columns, PNG_PASS_START_COL(pass),
                                    qint64(1) << PNG_PASS_COL_SHIFT(pass));
            }
        }
        return true;
    }
    for (qint64 y = 0; y < height; ++y) {
        png_read_row(r.png, r.row.data(), nullptr);
        r.reduction->addRow(y, r.row.data(), width);
    }
    return true;
}

} // namespace

QImage ReadPngReduced(QIODevice &device, QSize reduced, DecoderOutcome *outcome)
{
    *outcome = DecoderOutcome::Damaged;
    PngRead r;
    r.device = &device;
    if (!device.seek(0))
        return QImage();
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, pngFailed, pngWarned);
    if (!r.png) {
        *outcome = DecoderOutcome::OutOfMemory;
        return QImage();
    }
    r.info = png_create_info_struct(r.png);
    QImage image;
    if (r.info && readInfo(r)) {
        try {
            r.row.resize(size_t(r.width) * 4);
            r.reduction = std::make_unique<BoxReduction>(QSize(int(r.width), int(r.height)), reduced, r.alpha,
                                                         r.interlace == PNG_INTERLACE_ADAM7);
        } catch (const std::bad_alloc &) {
            r.outOfMemory = true;
        }
        if (r.reduction && !r.reduction->isNull() && readRows(r))
            image = r.reduction->finish();
        else if (r.reduction && r.reduction->isNull())
            r.outOfMemory = true;
    } else if (!r.info) {
        r.outOfMemory = true;
    }
    png_destroy_read_struct(&r.png, r.info ? &r.info : nullptr, nullptr);
    if (!image.isNull())
        *outcome = DecoderOutcome::Decoded;
    else if (r.outOfMemory)
        *outcome = DecoderOutcome::OutOfMemory;
    return image;
}
