#pragma once

// Builds small (or large, sparse) recordings in every recorder track layout,
// for the tests, the fuzzers' seed corpora and the benchmarks. Every layout
// is made of real box structures; the media data is zeros (sparse on disk),
// which no track decoder ever looks at.

#include <QByteArray>
#include <QString>
#include <QVector>

namespace Fixture {

// ---- bytes -------------------------------------------------------------
QByteArray be16(quint16 v);
QByteArray be32(quint32 v);
QByteArray be64(quint64 v);
QByteArray le32(qint32 v);
QByteArray leFloat(float v);
// A box: 32-bit size, type, payload. `size` overrides the size field (for
// malformed boxes); by default it is the real size.
QByteArray box(const char *type, const QByteArray &payload, qint64 size = -1);
// A box in the 64-bit size form (size field 1, then the 64-bit size).
QByteArray box64(const char *type, const QByteArray &payload, quint64 size = 0);

// ---- a file image: bytes at offsets, zeros elsewhere ---------------------
class Image
{
public:
    void place(qint64 offset, const QByteArray &bytes);
    void append(const QByteArray &bytes) { place(m_size, bytes); }
    void setSize(qint64 size) { m_size = size; }
    qint64 size() const { return m_size; }
    // Whole image in memory (small images only).
    QByteArray bytes() const;
    // Written as a sparse file: the zeros cost no disk space.
    bool write(const QString &path) const;

private:
    struct Piece {
        qint64 offset;
        QByteArray bytes;
    };
    QVector<Piece> m_pieces;
    qint64 m_size = 0;
};

// ---- records -------------------------------------------------------------
// One fix as the recorder stores it in an RMCINFO.
struct Fix {
    int hour = 12, minute = 34, second = 56;
    int year = 21, month = 6, day = 11;
    char status = 'A', ns = 'N', ew = 'E';
    float latitude = 3958.1234f; // ddmm.mmmm
    float longitude = 11623.4567f; // dddmm.mmmm
    float speed = 30.0f; // knots
    float course = 90.5f;
    int gx = 12, gy = -3, gz = 1024;
};
// `count` fixes one second apart, moving north by about `metresPerStep`.
QVector<Fix> drive(int count, double metresPerStep = 10.0);
// The track line an MP4 decoder writes for the fix.
QByteArray trackLine(const Fix &fix);

QByteArray rmcInfo(const Fix &fix); // 80 bytes
QByteArray oldRecord(const Fix &fix); // 112 bytes: 32 unused + RMCINFO

// The 716-byte "_haisi" chunk record, with its numerator/denominator pairs.
struct HaisiFix {
    int hour = 12, minute = 34, second = 56, day = 11, month = 6, year = 21;
    int fixFlag = 1;
    qint32 latNum = 39581234, latDen = 10000; // negative = south
    qint32 lonNum = 116234567, lonDen = 1000000; // negative = west
    qint32 speedNum = 300, speedDen = 10;
    qint32 courseNum = 905, courseDen = 10;
};
QByteArray haisiRecord(const HaisiFix &fix);

// ---- box pieces ----------------------------------------------------------
QByteArray ftyp();
QByteArray mvhd();
QByteArray tkhd(int width, int height); // version 0, 92 bytes
QByteArray audioStsd(quint16 channels, quint16 bits, quint16 rate);
QByteArray stco(const QVector<quint32> &offsets);
// A track: tkhd, mdia{mdhd, hdlr, minf{media header, dinf, stbl{stsd, stts, stsc, stsz, stco}}}.
QByteArray trak(int width, int height, const char *mediaHeader, const QByteArray &stsd, const QByteArray &stco);
QByteArray videoTrak(); // 1920x1080, no chunks

// ---- layouts ---------------------------------------------------------------
// "gps0" box of 80-byte records, in "moov" or after it at the top level.
Image gps0Recording(const QVector<Fix> &fixes, bool insideMoov = true);
QByteArray gps0Records(const QVector<Fix> &fixes);
// Appends a top-level "gps0" box to a real MP4 (made with ffmpeg) as a
// recorder writes it after the movie, the muxer's "free" padding renamed
// "skip" as recorders have it.
bool appendGps0(const QString &path, const QVector<Fix> &fixes);

struct GpsBoxOptions {
    bool newLayout = false; // 80-byte records instead of 112
    bool fullYear = false; // the year as 2021 instead of 21
    qint64 spacing = 4096; // between records inside "mdat"
    qint64 firstRecordAt = 0; // file offset of the first record box (0: near the start of "mdat")
    bool largeMdat = false; // "mdat" in the 64-bit size form
    qint64 mdatMinimumSize = 0; // pad "mdat" to at least this size
};
// Index style: records in "free"/"GPS " boxes inside "mdat", a "gps "
// index box of (position, size) entries in "moov".
Image gpsBoxRecording(const QVector<Fix> &fixes, const GpsBoxOptions &options = GpsBoxOptions());

// "_haisi" style: a video track and a GPS track whose chunks are 716-byte records.
Image haisiRecording(const QVector<HaisiFix> &fixes);

struct FreeGpsOptions {
    quint16 channels = 1, bits = 16, rate = 16000; // gives a GPS offset of 32768
    qint64 spacing = 65536; // between chunks, a multiple of 32768
    qint64 firstChunk = 32768; // offset of the first audio chunk
    // Records sit at chunk + this distance (default: the GPS offset the
    // audio description gives); another value makes the signature missing.
    qint64 recordDistance = -1;
    qint64 mdatMinimumSize = 0; // pad "mdat" to at least this size
    QByteArray moreTracks; // boxes placed in "moov" after the audio track
    bool fullYear = false; // the year as 2021 instead of 21
};
// freeGPS style: records at a fixed distance after each audio chunk.
Image freeGpsRecording(const QVector<Fix> &fixes, const FreeGpsOptions &options = FreeGpsOptions());
// The distance that channels x bits x rate give.
qint64 freeGpsOffset(quint16 channels, quint16 bits, quint16 rate);

// A trailer record text, NUL-padded to 132 bytes.
QByteArray trailerRecord(const QByteArray &text);
// Video bytes followed by the "skip" block of records and the "&&&&" trailer.
Image trailerRecording(const QVector<QByteArray> &recordTexts, int videoBytes = 1000);
QByteArray trailerText(const Fix &fix, double kmh, double x, double y, double z, int fullYear = 2021);

// Transport stream: `fillerPackets` ordinary packets before each GPS packet.
Image tsRecording(const QVector<Fix> &fixes, int fillerPackets = 2);
QByteArray tsGpsPacket(const QByteArray &rmc);

// ---- GPS logs as text ----------------------------------------------------
// The RMC (and GGA) sentences of one fix, each led by "[timeCode]" when
// timeCode >= 0, with real checksums and CR LF line ends. A status other
// than 'A' gives an RMC without position.
QByteArray nmeaSentences(const Fix &fix, qint64 timeCode, bool gga = true);
// A bracketed log record: YYMMDDhhmmss[1][N][ddmmmmmm][E][dddmmmmmm]...
QByteArray bracketRecord(const Fix &fix, int kmh, int course);

struct NmeaLogOptions {
    bool gga = true;
    qint64 startTime = 1623414896000; // ms; the time code of the first fix
    int accelerationsPerFix = 10; // records in "3gf ", 100 ms apart
    bool largeMdat = false; // "mdat" before the log in the 64-bit size form
};
// A top-level "free" box holding "cprt", "sttm", "gps " (the sentences, one
// fix a second) and "3gf " (record i: X = i, Y = -i, Z = 10 tenths of g).
Image nmeaFreeRecording(const QVector<Fix> &fixes, const NmeaLogOptions &options = NmeaLogOptions());
// A top-level "udat" box holding `text`.
Image udatRecording(const QByteArray &text);

// ---- timed-metadata tracks -----------------------------------------------
// A recording whose track of handler `handler` and sample format `format`
// holds `samples`, one a chunk, one a second (time scale 1000), in "mdat";
// `descriptionExtra` follows the format's 16-byte sample entry head.
// `created`: the movie's creation date in "mvhd" (seconds since 1904).
Image metadataTrackRecording(const char *handler, const char *format, const QVector<QByteArray> &samples,
                             const QByteArray &descriptionExtra = QByteArray(), bool largeOffsets = false,
                             quint32 created = 0);

// One GPMF item: key, type, struct size, repeat, the values (padded to 4).
QByteArray gpmfItem(const char *key, char type, int structSize, int repeat, const QByteArray &values);
struct GpmfFix {
    double latitude = 39.968724, longitude = 116.390946; // signed degrees
    double altitude = 45.5, speed = 10.25, speed3d = 10.5; // m, m/s
    QByteArray time = "210611120000.000"; // GPSU
    int fix = 3; // GPSF
    int rows = 18; // GPS5 rows; row k moves k x 1e-6 degrees north
    qint16 accl[3] = {981, -25, 12}; // ACCL first row, hundredths of m/s2
};
// DEVC{DVID, STRM{STNM, GPSF, GPSU, SCAL, GPS5}, STRM{STNM, SCAL, ACCL}}.
QByteArray gpmfSample(const GpmfFix &fix);

struct FmasFix {
    int year = 2021, month = 6, day = 11, hour = 12, minute = 34, second = 56;
    char ns = 'N', ew = 'E';
    int latDegrees = 39, latMinutes = 58, latSixThousandths = 740; // 58.1233 min
    int lonDegrees = 116, lonMinutes = 23, lonSixThousandths = 2741;
    int mph = 37, course = 91;
    float g[3] = {-1.0f, 0.25f, 0.0625f};
};
QByteArray fmasRecord(const FmasFix &fix); // 160 bytes

// ---- freeGPS blocks of other forms behind a "gps " index -------------------
enum class FreeGpsForm {
    MaskedText, // text XOR 0xAA from byte 18
    NmeaText, // camera date at 52, RMC and GGA text after 80
    Record80, // the 80-byte fix record at 16
    FixAt60, // 'A' at 60, floats at 64, 72, 80 (km/h), 84 (course - 180)
    ShiftedRmc, // RMC text at 60, every byte + 16
    FixAt64, // 'A' and hemispheres at 64, date and time from 68
    Record112, // the 112-byte record (fix at 48) with doubles at 112 and 128
};
// One block of the form for the fix (status 'V' gives a no-fix block where
// the form has one). Speeds: knots in `fix`, written in each form's unit.
QByteArray freeGpsBlock(FreeGpsForm form, const Fix &fix);
// Blocks 4096 bytes apart in "mdat", a "gps " index of (position, size) in
// "moov"; `beforeMdat`: top-level boxes between "ftyp" and "mdat".
Image freeGpsIndexRecording(const QVector<QByteArray> &blocks, const QByteArray &beforeMdat = QByteArray());

// ---- the other "gps0"/"gsen" layouts ------------------------------------------
// Top-level "gps0" of 32-byte records (speed in whole km/h, course in steps
// of 2) and "gsen" of `gsenPerFix` 3-byte records a fix (record k: k, -k,
// 16, in sixteenths of g).
Image gps0Records32Recording(const QVector<Fix> &fixes, int gsenPerFix = 5);
// "gpsa", "gps0" (40-byte AITG records, speed in whole knots, a fix a
// second) and "gsen" (12-byte AITS records every 200 ms: k, -k, 24 in 24ths
// of g) chunks after "moov"; `tail` bytes follow the last record of each.
Image riffTrailerRecording(const QVector<Fix> &fixes, int tail = 4);

// ---- GPS as text samples ---------------------------------------------------
enum class TextGpsForm {
    Nmea, // "$GPRMC,..." and "$GPGGA,..."
    NmeaWithoutDollar, // "gsensori,...;GNRMC,...;\nCAR,..."
    DollarG, // "$V02$G:2021-06-11 12:34:56-N39.968722-E116.390951-S55-H45$GS:x,y,z$"
    Masked, // 282 bytes masked with 0xAA
    Comma, // "A,110621,123456.000,3958.1234,N,11623.4567,E,054.0,331.0M,+01.84,-09.80,-00.61;"
    Substituted, // a substitution cipher ending "*hh~"
    Shifted, // NUL, text shifted by 5, line feed
    Pndm, // binary "PNDM" (for a subtitle track), 2-byte length first
};
// One sample of the form for the fix; speeds as each form stores them (whole
// km/h where the form has no decimals).
QByteArray textGpsSample(TextGpsForm form, const Fix &fix);

// ---- camm camera metadata ----------------------------------------------------
// A camm record: type 6 (GPS time `time` in seconds, fix mode 3, position,
// velocities from the fix's speed and course), 5 (position only) or 3 (the
// fix's G values as m/s2, 256 raw counts a g).
QByteArray cammRecord(int type, const Fix &fix, double time = 0);

// ---- fix records kept whole in one box ----------------------------------------
// "uuid" in "moov": 20-byte records (time from the fix, whole mph).
Image uuidRecordsRecording(const QVector<Fix> &fixes);
// Top-level "GPS ": 36-byte records, fix i at second i after the creation
// date `created` (seconds since 1904), then an all-zero record.
Image gpsBoxRecordsRecording(const QVector<Fix> &fixes, quint32 created);
// Top-level "udta" of text records (whole km/h, G values in thousandths).
Image udtaTextRecording(const QVector<Fix> &fixes);

// ---- the enciphered ring buffer of scanned freeGPS blocks ---------------------
// Block j (`blockBytes` each, "freeGPS " blocks for scanning) holds the
// recorder's whole buffer of `slotCount` 52-byte records after fix j was
// added (fix k in slot k % slotCount, the slots not written yet all zero
// but for their "ATC" and "001" marks), each record enciphered with keys of
// its own.
QVector<QByteArray> ringBufferBlocks(const QVector<Fix> &fixes, int slotCount = 30, int blockBytes = 0x8000);

} // namespace Fixture
