#pragma once
// The decoding of a picture, as the reading process does it (BoundedPictureRead.h
// starts that process): the header's plan first, then a walk for damage, then
// the decoder of the format, reducing to the size asked for as rows come
// wherever the decoder allows it (PNG, JPEG), else from the decoded picture
// row by row. Its memory and time are held by the process's limits, not
// here; a picture of a plain uncompressed bitmap within the size asked for
// is also read this way in the program's own process.

#include "picture/PictureHeader.h"
#include "picture/PictureRead.h"
#include "picture/PictureReadPlan.h"

#include <QIODevice>

#include <functional>

// The outcome of a read its plan refuses (Read for a plan that reads).
PictureReadStatus StatusOfPlan(PictureReadVerdict verdict);

// How a picture with this header is planned: its size, depth, decoder and
// the decoder's working memory under the request.
PictureShape ShapeOfHeader(const PictureHeader &header, const PictureReadRequest &request);

// Reads the picture from the start of the device (which must allow
// seeking). `sizeKnown`, when given, is told the picture's size as soon as
// it is known, before anything is decoded. A decoder whose allocation fails
// gives NotRead unless it says so itself (PNG, JPEG: TooLarge); the reading
// process tells the rest from the decoders' warnings.
PictureRead DecodePicture(QIODevice &device, const PictureReadRequest &request,
                          const std::function<void(QSize)> &sizeKnown = {});

// A picture of colour indexes may use indexes past its own colour table (Qt's
// bitmap reader keeps them), which every conversion of the picture would
// read from past the table's end: the table gets an entry for every index
// its pixels can hold (black, transparent).
void CompleteColourTable(QImage &image);
