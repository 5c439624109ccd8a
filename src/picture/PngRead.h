#pragma once
// A PNG read row by row through libpng and reduced as it goes (BoxReduction):
// a picture far larger than the reduced one never lies whole in memory. An
// interlaced picture is read pass by pass, each pass adding to the sums of
// the whole reduced picture.

#include "picture/DecoderOutcome.h"

#include <QIODevice>
#include <QImage>
#include <QSize>

// Reads the PNG from the start of the device, reduced to `reduced` (its own
// size reads it whole, pixel for pixel). The image is null when it was not
// read; *outcome tells why.
QImage ReadPngReduced(QIODevice &device, QSize reduced, DecoderOutcome *outcome);
