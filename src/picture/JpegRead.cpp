#include "picture/JpegRead.h"

#include "picture/BoxReduction.h"
#include "picture/PictureHeader.h"

#include <QByteArray>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

// After <cstdio>: libjpeg's header needs FILE and size_t.
#include <jpeglib.h>
// After <jpeglib.h>: the codes of the messages depend on its version and
// the codings it supports (arithmetic), which it defines.
#include <jerror.h>

namespace {

constexpr int SourceBlockBytes = 1 << 16;

// What the read keeps: made before libjpeg may jump out of a read step,
// released after it. No C++ object lives in a frame libjpeg may leave by a
// long jump.
struct JpegRead {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    jpeg_source_mgr source{};
    jpeg_progress_mgr progress{};
    std::jmp_buf jump{};
    bool created = false;
    bool outOfMemory = false;
    QIODevice *device = nullptr;
    QByteArray block;
    bool cmyk = false;
    std::vector<JSAMPLE> row;     // one output row as libjpeg gives it
    std::vector<uchar> rgba;      // the same row in 8-bit RGBA, where it differs
    std::unique_ptr<BoxReduction> reduction;
};

JpegRead &readOf(j_common_ptr info)
{
    return *static_cast<JpegRead *>(info->client_data);
}

[[noreturn]] void jpegFailed(j_common_ptr info)
{
    JpegRead &r = readOf(info);
    const int code = info->err->msg_code;
    if (code == JERR_OUT_OF_MEMORY || code == JERR_NO_BACKING_STORE || code == JERR_TFILE_CREATE)
        r.outOfMemory = true;
    std::longjmp(r.jump, 1);
}

// Whether a warning tells of lost or made-up picture data: cut or corrupt
// data (a premature end, a bad code of either coding), a lost restart
// marker, scans out of their order, or bytes skipped after a scan's data
// began (no encoder leaves bytes between a scan's data and the next marker).
// Bytes skipped among the headers before the first scan (stray bytes before
// a frame or a table), an unknown version and the like change nothing of the
// picture.
bool tellsOfLostData(j_common_ptr info)
{
    switch (info->err->msg_code) {
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_JPEG_EOF:
    case JWRN_MUST_RESYNC:
    case JWRN_BOGUS_PROGRESSION:
        return true;
    case JWRN_EXTRANEOUS_DATA:
        // Once a scan's data began, the data before the marker (a restart
        // or end marker, or the next scan's headers) was not all decoded:
        // it is corrupt.
        return reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > 0;
    default:
        return false;
    }
}

// A warning of lost data ends the read; the others are counted.
void jpegMessage(j_common_ptr info, int level)
{
    if (level >= 0)
        return;
    if (tellsOfLostData(info))
        std::longjmp(readOf(info).jump, 1);
    ++info->err->num_warnings;
}

// Called by libjpeg as it takes in the file (each row of blocks, each new
// scan): a file of more scans than any encoder writes ends the read there.
void jpegProgress(j_common_ptr info)
{
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > JpegMaxScans)
        std::longjmp(readOf(info).jump, 1);
}

void sourceStart(j_decompress_ptr) {}

boolean sourceFill(j_decompress_ptr info)
{
    JpegRead &r = readOf(reinterpret_cast<j_common_ptr>(info));
    r.block = r.device->read(SourceBlockBytes);
    if (r.block.isEmpty()) {
        WARNMS(info, JWRN_JPEG_EOF);  // ends the read (jpegMessage)
        static const JOCTET endOfImage[2] = {0xFF, JPEG_EOI};
        info->src->next_input_byte = endOfImage;
        info->src->bytes_in_buffer = 2;
        return TRUE;
    }
    info->src->next_input_byte = reinterpret_cast<const JOCTET *>(r.block.constData());
    info->src->bytes_in_buffer = size_t(r.block.size());
    return TRUE;
}

void sourceSkip(j_decompress_ptr info, long count)
{
    while (count > 0) {
        if (long(info->src->bytes_in_buffer) >= count) {
            info->src->next_input_byte += count;
            info->src->bytes_in_buffer -= size_t(count);
            return;
        }
        count -= long(info->src->bytes_in_buffer);
        info->src->bytes_in_buffer = 0;
        sourceFill(info);
    }
}

void sourceTerm(j_decompress_ptr) {}

// The header: size, components, sampling and scans.
bool readHeader(JpegRead &r)
{
    if (setjmp(r.jump))
        return false;
    r.info.client_data = &r;  // kept by the creation
    jpeg_create_decompress(&r.info);
    r.created = true;
    r.info.src = &r.source;
    r.progress.progress_monitor = jpegProgress;
    r.info.progress = &r.progress;
    r.source.init_source = sourceStart;
    r.source.fill_input_buffer = sourceFill;
    r.source.skip_input_data = sourceSkip;
    r.source.resync_to_restart = jpeg_resync_to_restart;
    r.source.term_source = sourceTerm;
    return jpeg_read_header(&r.info, TRUE) == JPEG_HEADER_OK;
}

// Decoding starts: the output colours chosen, the coefficients of a
// picture in several scans found room for.
bool startDecoding(JpegRead &r, int eighths, long memory)
{
    if (setjmp(r.jump))
        return false;
    r.info.scale_num = unsigned(eighths);
    r.info.scale_denom = 8;
    r.info.mem->max_memory_to_use = memory;
    r.cmyk = r.info.jpeg_color_space == JCS_CMYK || r.info.jpeg_color_space == JCS_YCCK;
    r.info.out_color_space = r.cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&r.info);
    return r.info.output_components == 4;
}

// Every row into the reduction. CMYK rows (stored inverted, as photo
// programs write them) become RGB.
bool readRows(JpegRead &r)
{
    if (setjmp(r.jump))
        return false;
    const JDIMENSION width = r.info.output_width;
    while (r.info.output_scanline < r.info.output_height) {
        const qint64 y = r.info.output_scanline;
        JSAMPROW rows[1] = {r.row.data()};
        if (jpeg_read_scanlines(&r.info, rows, 1) != 1)
            return false;
        const uchar *rgba = r.row.data();
        if (r.cmyk) {
            for (JDIMENSION x = 0; x < width; ++x) {
                const uchar *in = r.row.data() + size_t(x) * 4;
                uchar *out = r.rgba.data() + size_t(x) * 4;
                const int k = in[3];
                out[0] = uchar(k * in[0] / 255);
                out[1] = uchar(k * in[1] / 255);
                out[2] = uchar(k * in[2] / 255);
                out[3] = 0xFF;
            }
            rgba = r.rgba.data();
        }
        r.reduction->addRow(y, rgba, width);
    }
    jpeg_finish_decompress(&r.info);
    return true;
}

} // namespace

JpegPicture ReadJpegReduced(QIODevice &device, const PictureReadRequest &request,
                            const std::function<void(QSize)> &sizeKnown)
{
    JpegPicture result;
    auto r = std::make_unique<JpegRead>();
    r->device = &device;
    r->info.err = jpeg_std_error(&r->errors);
    r->errors.error_exit = jpegFailed;
    r->errors.emit_message = jpegMessage;
    const auto finish = [&r, &result] {
        if (r->created)
            jpeg_destroy_decompress(&r->info);
        if (result.image.isNull() && r->outOfMemory)
            result.outcome = DecoderOutcome::OutOfMemory;
        return result;
    };
    if (!device.seek(0) || !readHeader(*r))
        return finish();

    const qint64 width = r->info.image_width;
    const qint64 height = r->info.image_height;
    if (width <= 0 || height <= 0)
        return finish();
    result.size = QSize(int(width), int(height));
    if (sizeKnown)
        sizeKnown(result.size);
    std::vector<JpegSampling> components;
    for (int i = 0; i < r->info.num_components; ++i)
        components.push_back(JpegSampling{r->info.comp_info[i].h_samp_factor, r->info.comp_info[i].v_samp_factor});
    PictureShape shape;
    shape.size = result.size;
    shape.bitsPerPixel = r->info.num_components == 1 ? 8 : 32;
    shape.decoder = PictureDecoder::Eighths;
    if (r->info.progressive_mode || r->info.comps_in_scan < r->info.num_components)
        shape.decoderBytes = JpegCoefficientBytes(width, height, components);
    const PictureReadPlan plan = PlanPictureRead(shape, request);
    result.verdict = plan.verdict;
    if (plan.verdict != PictureReadVerdict::Read)
        return finish();

    const int eighths = plan.scaledSize.isValid() ? plan.eighths : 8;
    const long memory = long(PictureReadBoundBytes - PictureReaderOwnBytes);
    if (!startDecoding(*r, eighths, memory))
        return finish();
    const QSize output(int(r->info.output_width), int(r->info.output_height));
    const QSize reduced = plan.scaledSize.isValid() ? plan.scaledSize.boundedTo(output) : output;
    try {
        r->row.resize(size_t(output.width()) * 4);
        if (r->cmyk)
            r->rgba.resize(size_t(output.width()) * 4);
        r->reduction = std::make_unique<BoxReduction>(output, reduced, false);
    } catch (const std::bad_alloc &) {
        r->outOfMemory = true;
        return finish();
    }
    if (r->reduction->isNull()) {
        r->outOfMemory = true;
        return finish();
    }
    if (!readRows(*r))
        return finish();
    result.image = r->reduction->finish();
    result.outcome = result.image.isNull() ? DecoderOutcome::OutOfMemory : DecoderOutcome::Decoded;
    return finish();
}
