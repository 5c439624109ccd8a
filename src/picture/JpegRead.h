#pragma once
// A JPEG read through libjpeg straight at n/8 of its size and reduced row by
// row (BoxReduction), planned from what libjpeg reads of its header (which
// finds a frame past bytes a plain walk of the segments stops at). Data that
// libjpeg reports as corrupt or cut (a premature end, a bad code, a lost
// marker, bytes it skips once a scan's data began, scans out of their order)
// refuses the picture: it is never made up of grey rows. So does a file of
// more scans than any encoder writes (JpegMaxScans), as soon as libjpeg
// begins the scan past them.
//
// Arithmetic coding may end its data early by design (the decoder takes
// zeros for the rest), so such a file cut short and closed with an end
// marker reads without a word from libjpeg, unless it has restart markers.

#include "picture/DecoderOutcome.h"
#include "picture/PictureReadPlan.h"

#include <QIODevice>
#include <QImage>
#include <QSize>

#include <functional>

struct JpegPicture {
    QImage image;  // null unless decoded
    DecoderOutcome outcome = DecoderOutcome::Damaged;
    PictureReadVerdict verdict = PictureReadVerdict::Read;  // the plan of the size read
    QSize size;    // the picture's own size, once its header was read
};

// Reads the JPEG from the start of the device. `sizeKnown`, when given, is
// told the picture's size as soon as the header is read, before the plan
// decides.
JpegPicture ReadJpegReduced(QIODevice &device, const PictureReadRequest &request,
                            const std::function<void(QSize)> &sizeKnown = {});
