#pragma once
// Why a decoder of the reading process gave no picture.

enum class DecoderOutcome {
    Decoded,
    Damaged,      // the picture's data is cut or corrupt, or not a picture of the format
    OutOfMemory,  // the decoder found no more memory within the bound
};
