#pragma once
// Test-side builders of the instrument's long replies (header and data of a
// stored test) from field values: the inverse of the decoders. Shared by the
// decoder and writer tests and the upload tests. The framing of a reply is
// the instrument simulator's own, so the tests and the simulator frame alike.
//
// Every long reply is complete: "G", "P", the reply code, the big-endian
// payload length, the payload and the checksum (code + payload bytes, modulo
// 256).

#include "formats/kob/KobReplyDecoder.h"
#include "formats/zev/ZevReplyDecoder.h"

#include <QByteArray>

#include <vector>

namespace fixtures {

constexpr quint8 HeaderReplyCode = 107;  // 0x6B
constexpr quint8 DataReplyCode = 108;    // 0x6C

// "G" "P" code, data, checksum (code + data bytes, modulo 256).
QByteArray MakeShortReply(quint8 code, const QByteArray &data);
// "G" "P" code, length, payload, checksum.
QByteArray MakeLongReply(quint8 code, const QByteArray &payload);

// Writes a big-endian IEEE 754 single at payload offset.
void PutSingle(QByteArray &bytes, qsizetype offset, float value);

// KOB header reply (960 bytes) holding the header's fields. Texts longer than
// their field are cut; characters go through Windows-1252.
QByteArray MakeKobHeaderReply(const KobTestHeader &header);
// KOB tap page (942 bytes) holding the record's fields (curve points 0-99).
QByteArray MakeKobTapPage(const KobTapRecord &record);
// KOB data reply: one page per record, in order.
QByteArray MakeKobDataReply(const std::vector<KobTapRecord> &records);

// ZEV header reply (356 bytes: the payload reaches byte 354).
QByteArray MakeZevHeaderReply(const ZevTestHeader &header);
// ZEV record (120 bytes). TapA and the windings are sent as 8-bit codes in
// the low byte, the resistances as 16-bit Unicode (write "Ω" where the
// instrument shows it: it decodes as "O"). TotalTime is sent in bytes 118
// and 119 (values up to 65279).
QByteArray MakeZevRecord(const ZevRecord &record);
// ZEV data reply: the records in order.
QByteArray MakeZevDataReply(const std::vector<ZevRecord> &records);

} // namespace fixtures
