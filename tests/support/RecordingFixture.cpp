/*
 * Builds in-memory byte images of recordings for tests: MP4-style box trees (ftyp, mdat, moov and
 * extra top-level boxes) and a transport stream, each carrying GPS fixes in one of many record
 * layouts. The endian helpers and box()/box64() make the raw fields and box headers, the record
 * encoders turn a Fix (or HaisiFix, GpmfFix, FmasFix) into bytes, and the *Recording functions lay
 * those bytes into an Image. Records are either appended in order or placed at fixed offsets; in
 * the placed case the mdat header is written only after the records set its extent, and a moov
 * that points at them is appended last. drive() supplies fixes one second apart to feed all of
 * them.
 */
#include "RecordingFixture.h"

#include <QDateTime>
#include <QFile>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace Fixture {

// Big-endian bytes of v, the order MP4 box fields use; the buffer is sized first because
// qToBigEndian writes into existing storage.
QByteArray be16(quint16 v)
{
    QByteArray b(2, '\0');
    qToBigEndian(v, b.data());
    return b;
}

QByteArray be32(quint32 v)
{
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
}

QByteArray be64(quint64 v)
{
    QByteArray b(8, '\0');
    qToBigEndian(v, b.data());
    return b;
}

// Little-endian and signed, so negative values such as sensor readings keep their two's-complement
// bytes.
QByteArray le32(qint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray leFloat(float v)
{
    quint32 bits;
    std::memcpy(&bits, &v, sizeof bits);
    return le32(qint32(bits));
}

// A negative size means the size field counts the header: 8 plus the payload, so a 100-byte
// payload gives 108. Any size of zero or more is written as given, even when it disagrees with the
// bytes that follow.
QByteArray box(const char *type, const QByteArray &payload, qint64 size)
{
    const quint32 field = size >= 0 ? quint32(size) : quint32(8 + payload.size());
    return be32(field) + QByteArray(type, 4) + payload;
}

// The 32-bit size field is 1, and the real size follows as 64 bits after the type; a size of 0 is
// replaced by 16 plus the payload length.
QByteArray box64(const char *type, const QByteArray &payload, quint64 size)
{
    const quint64 field = size ? size : quint64(16 + payload.size());
    return be32(1) + QByteArray(type, 4) + be64(field) + payload;
}

// Only records the piece; the image's size grows to cover its furthest end, so pieces may leave
// zero gaps or overlap earlier ones.
void Image::place(qint64 offset, const QByteArray &bytes)
{
    m_pieces.append({offset, bytes});
    m_size = qMax(m_size, offset + bytes.size());
}

// Gaps stay zero, and where pieces overlap the one placed later wins, because pieces are copied in
// the order they were placed.
QByteArray Image::bytes() const
{
    QByteArray all(int(m_size), '\0');
    for (const Piece &p : m_pieces)
        std::memcpy(all.data() + p.offset, p.bytes.constData(), size_t(p.bytes.size()));
    return all;
}

// The file is first resized to its full length so gaps read as zeros, then each piece is written
// at its offset; this returns false at the first failed resize, seek or short write.
bool Image::write(const QString &path) const
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || !f.resize(m_size))
        return false;
    for (const Piece &p : m_pieces) {
        if (!f.seek(p.offset) || f.write(p.bytes) != p.bytes.size())
            return false;
    }
    return true;
}

// Fixes start at 12:00:00 and advance one second each, so i = 59 gives 12:00:59 and i = 60 gives
// 12:01:00, with hours wrapping after 24. Latitude grows by metresPerStep/1852 of the
// fourth-decimal form per step (10 m adds about 0.0054), and speed is metresPerStep divided by
// 0.514444. Fields not set here keep Fix's defaults.
QVector<Fix> drive(int count, double metresPerStep)
{
    QVector<Fix> fixes;
    fixes.reserve(count);
    for (int i = 0; i < count; ++i) {
        Fix f;
        const int t = 12 * 3600 + i;
        f.hour = (t / 3600) % 24;
        f.minute = (t / 60) % 60;
        f.second = t % 60;
        // One minute of latitude is 1852 m.
        f.latitude = float(3958.1234 + i * metresPerStep / 1852.0);
        f.speed = float(metresPerStep / 0.514444);
        f.course = 0.0f;
        fixes.append(f);
    }
    return fixes;
}

// One text line per fix; the literal "20" in front of the two-digit year makes a four-digit year,
// so a year field of 23 prints as 2023.
QByteArray trackLine(const Fix &f)
{
    return QString::asprintf("%c20%.2d%.2d%.2d%.2d%.2d%.2d,%f,%c,%f,%c,%.2f,%.2f,%d,%d,%d\n", f.status, f.year,
                             f.month, f.day, f.hour, f.minute, f.second, double(f.latitude), f.ns,
                             double(f.longitude), f.ew, double(f.speed), double(f.course), f.gx, f.gy, f.gz)
        .toLatin1();
}

// A fixed 80-byte little-endian record: six 32-bit time and date fields (24 bytes), the status,
// N/S and E/W letters plus a zero (28), four floats (44), eight zeros (52), three 32-bit
// accelerations (64), then sixteen zeros. The assert catches a field added or dropped.
QByteArray rmcInfo(const Fix &f)
{
    QByteArray r;
    r += le32(f.hour) + le32(f.minute) + le32(f.second) + le32(f.year) + le32(f.month) + le32(f.day);
    r += f.status;
    r += f.ns;
    r += f.ew;
    r += '\0';
    r += leFloat(f.latitude) + leFloat(f.longitude) + leFloat(f.speed) + leFloat(f.course);
    r += QByteArray(8, '\0');
    r += le32(f.gx) + le32(f.gy) + le32(f.gz);
    r += QByteArray(16, '\0');
    Q_ASSERT(r.size() == 80);
    return r;
}

// The same 80 bytes behind 32 zero bytes, making the 112-byte record used by the older layouts.
QByteArray oldRecord(const Fix &f)
{
    return QByteArray(32, '\0') + rmcInfo(f);
}

// Coordinates, speed and course are numerator/denominator pairs of 32-bit ints; the fourth field
// is always zero, and the 64 bytes of fields are zero-padded to 716.
QByteArray haisiRecord(const HaisiFix &f)
{
    QByteArray r;
    r += le32(f.hour) + le32(f.minute) + le32(f.second) + le32(0) + le32(f.fixFlag);
    r += le32(f.latNum) + le32(f.latDen) + le32(f.lonNum) + le32(f.lonDen);
    r += le32(f.speedNum) + le32(f.speedDen) + le32(f.courseNum) + le32(f.courseDen);
    r += le32(f.day) + le32(f.month) + le32(f.year);
    r += QByteArray(716 - r.size(), '\0');
    return r;
}

// 16-byte payload, 24-byte box; every recording starts with it, so a following mdat begins at
// offset 24.
QByteArray ftyp()
{
    return box("ftyp", QByteArray("isom") + be32(0x200) + QByteArray("isommp41"));
}

// A 108-byte box of zeros: times, timescale and duration all read as zero.
QByteArray mvhd()
{
    return box("mvhd", QByteArray(100, '\0'));
}

// Width and height are 16.16 fixed point, so 1920 is written as 0x07800000; the matrix is the
// identity, with 0x40000000 as its last entry.
QByteArray tkhd(int width, int height)
{
    QByteArray p;
    p += be32(0); // version, flags
    p += QByteArray(20, '\0'); // times, track id, reserved, duration
    p += QByteArray(8 + 8, '\0'); // reserved, layer, group, volume, reserved
    const quint32 matrix[9] = {0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x40000000};
    for (quint32 m : matrix)
        p += be32(m);
    p += be32(quint32(width) << 16) + be32(quint32(height) << 16);
    return box("tkhd", p);
}

// The single sample entry is built first and then prefixed with its own length (36 bytes); the
// rate also goes in 16.16 form, so 8000 is written as 8000 << 16.
QByteArray audioStsd(quint16 channels, quint16 bits, quint16 rate)
{
    QByteArray entry;
    entry += QByteArray("sowt") + QByteArray(6, '\0') + be16(1); // format, reserved, data reference
    entry += QByteArray(8, '\0'); // version, revision, vendor
    entry += be16(channels) + be16(bits) + be16(0) + be16(0) + be32(quint32(rate) << 16);
    entry = be32(quint32(4 + entry.size())) + entry;
    return box("stsd", be32(0) + be32(1) + entry);
}

// Version and flags, an entry count, then one 32-bit offset per chunk; an empty list gives a valid
// box with count 0.
QByteArray stco(const QVector<quint32> &offsets)
{
    QByteArray p = be32(0) + be32(quint32(offsets.size()));
    for (quint32 o : offsets)
        p += be32(o);
    return box("stco", p);
}

// The stts, stsc and stsz tables are empty, so only the given stsd and chunk-offset box carry
// content; mdhd, hdlr and the media header are zero-filled.
QByteArray trak(int width, int height, const char *mediaHeader, const QByteArray &stsd, const QByteArray &stcoBox)
{
    const QByteArray stbl = box("stbl", stsd + box("stts", be32(0) + be32(0)) + box("stsc", be32(0) + be32(0)) +
                                            box("stsz", be32(0) + be32(0) + be32(0)) + stcoBox);
    const QByteArray dinf = box("dinf", box("dref", be32(0) + be32(0)));
    const QByteArray minf = box("minf", box(mediaHeader, QByteArray(8, '\0')) + dinf + stbl);
    const QByteArray mdia = box("mdia", box("mdhd", QByteArray(24, '\0')) + box("hdlr", QByteArray(25, '\0')) + minf);
    return box("trak", tkhd(width, height) + mdia);
}

// A 1920x1080 track with no sample descriptions and no chunks, enough for the moov to hold a video
// track.
QByteArray videoTrak()
{
    return trak(1920, 1080, "vmhd", box("stsd", be32(0) + be32(0)), stco({}));
}

// Records back to back with nothing between them: three fixes give 240 bytes.
QByteArray gps0Records(const QVector<Fix> &fixes)
{
    QByteArray records;
    for (const Fix &f : fixes)
        records += rmcInfo(f);
    return records;
}

// Walks the top-level boxes by their 32-bit sizes, renaming each "free" box to "skip" in place,
// then appends a gps0 box at the end of the file.
bool appendGps0(const QString &path, const QVector<Fix> &fixes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    qint64 at = 0;
    while (at + 8 <= file.size()) {
        file.seek(at);
        const QByteArray header = file.read(8);
        const quint32 size = qFromBigEndian<quint32>(header.constData());
        // The rename is done before the size check, so a walk that later fails still leaves
        // earlier boxes renamed.
        if (header.mid(4) == "free") {
            file.seek(at + 4);
            file.write("skip", 4);
        }
        // A size below 8, including the 0 and 1 that mark a box reaching the end of the file or a
        // 64-bit size, ends the walk with false.
        if (size < 8)
            return false;
        at += size;
    }
    file.seek(file.size());
    const QByteArray gps0 = box("gps0", gps0Records(fixes));
    return file.write(gps0) == gps0.size();
}

// The gps0 box goes inside moov after an empty udta box, or as its own top-level box after moov.
Image gps0Recording(const QVector<Fix> &fixes, bool insideMoov)
{
    Image img;
    img.append(ftyp());
    img.append(box("mdat", QByteArray(1024, '\0')));
    const QByteArray gps0 = box("gps0", gps0Records(fixes));
    if (insideMoov) {
        img.append(box("moov", mvhd() + videoTrak() + box("udta", QByteArray(8, '\0')) + gps0));
    } else {
        img.append(box("moov", mvhd() + videoTrak()));
        img.append(gps0);
    }
    return img;
}

// Records sit at fixed offsets inside mdat, each wrapped as a "free" box tagged "GPS " whose size
// is 16 plus the record width: 96 for the 80-byte layout, 128 for the 112-byte one.
Image gpsBoxRecording(const QVector<Fix> &fixes, const GpsBoxOptions &o)
{
    Image img;
    img.append(ftyp());
    const qint64 mdatAt = img.size();
    const int header = o.largeMdat ? 16 : 8;
    const int width = o.newLayout ? 80 : 112;
    QVector<quint32> positions;
    // Without a given first offset, the first record lands 4096 bytes past the mdat header: 24 + 8
    // + 4096 = 4128 with a plain header.
    qint64 at = o.firstRecordAt > 0 ? o.firstRecordAt : mdatAt + header + 4096;
    for (const Fix &f : fixes) {
        Fix stored = f;
        if (o.fullYear)
            stored.year += 2000;
        const QByteArray record = o.newLayout ? rmcInfo(stored) : oldRecord(stored);
        // fullYear adds 2000 only to the stored copy, so the fix passed in keeps its two-digit
        // year.
        img.place(at, be32(quint32(16 + width)) + "free" + "GPS " + be32(0) + record);
        positions.append(quint32(at));
        at += o.spacing;
    }
    // at ends one spacing past the last record, so mdat always reaches past the last record's
    // start; mdatMinimumSize can only enlarge it.
    const qint64 mdatSize = qMax(at - mdatAt, o.mdatMinimumSize);
    // The mdat header is placed after the records because its size is known only now; with
    // largeMdat the 16-byte form is used, matching the header offset used above.
    img.place(mdatAt, o.largeMdat ? be32(1) + "mdat" + be64(quint64(mdatSize)) : be32(quint32(mdatSize)) + "mdat");
    // Moves the image's end to the end of mdat, so moov is appended after the stated mdat extent
    // and not after the last record.
    img.setSize(mdatAt + mdatSize);

    // The index is a leading 1 and a count, then an (offset, box size) pair per record.
    QByteArray index = be32(1) + be32(quint32(positions.size()));
    for (quint32 p : positions)
        index += be32(p) + be32(quint32(16 + width));
    img.append(box("moov", mvhd() + videoTrak() + box("udta", QByteArray(8, '\0')) + box("gps ", index)));
    return img;
}

// Records start 1024 bytes past the mdat header (offset 1056 after ftyp) and follow every 4096
// bytes; a second track with a gmhd header and one 16-byte "gps " sample entry lists their offsets
// as chunks.
Image haisiRecording(const QVector<HaisiFix> &fixes)
{
    Image img;
    img.append(ftyp());
    const qint64 mdatAt = img.size();
    QVector<quint32> chunks;
    qint64 at = mdatAt + 8 + 1024;
    for (const HaisiFix &f : fixes) {
        img.place(at, haisiRecord(f));
        chunks.append(quint32(at));
        at += 4096;
    }
    img.place(mdatAt, be32(quint32(at - mdatAt)) + "mdat");
    img.setSize(at);
    const QByteArray gpsStsd = box("stsd", be32(0) + be32(1) + be32(16) + "gps " + QByteArray(8, '\0'));
    img.append(box("moov", mvhd() + videoTrak() + trak(0, 0, "gmhd", gpsStsd, stco(chunks))));
    return img;
}

// channels × bits × rate / 8000, rounded down in int arithmetic, times 1024: 1 channel, 16 bits,
// 8000 Hz gives 16 × 1024 = 16384.
qint64 freeGpsOffset(quint16 channels, quint16 bits, quint16 rate)
{
    return qint64(int(channels) * int(bits) * int(rate) / 8000) * 1024;
}

// Chunk offsets are absolute positions starting at firstChunk and stepping by spacing; each
// 128-byte record is placed distance bytes past its chunk, with a negative recordDistance replaced
// by freeGpsOffset() of the audio format.
Image freeGpsRecording(const QVector<Fix> &fixes, const FreeGpsOptions &o)
{
    Image img;
    img.append(ftyp());
    const qint64 mdatAt = img.size();
    const qint64 distance = o.recordDistance >= 0 ? o.recordDistance : freeGpsOffset(o.channels, o.bits, o.rate);
    QVector<quint32> chunks;
    qint64 c = o.firstChunk;
    for (const Fix &f : fixes) {
        chunks.append(quint32(c));
        Fix stored = f;
        if (o.fullYear)
            stored.year += 2000;
        img.place(c + distance, be32(16 + 112) + "free" + "GPS " + be32(0) + oldRecord(stored));
        c += o.spacing;
    }
    // mdat runs from its header to the end of the furthest record, or to mdatMinimumSize if that
    // is larger.
    const qint64 mdatSize = qMax(img.size() - mdatAt, o.mdatMinimumSize);
    img.place(mdatAt, be32(quint32(mdatSize)) + "mdat");
    img.setSize(mdatAt + mdatSize);
    // The audio track's chunk list is what ties the records to the track; moreTracks is raw bytes
    // appended inside moov unchanged.
    img.append(box("moov", mvhd() + videoTrak() +
                               trak(0, 0, "smhd", audioStsd(o.channels, o.bits, o.rate), stco(chunks)) +
                               o.moreTracks));
    return img;
}

// Exactly 132 bytes: longer text is cut, shorter text zero-padded.
QByteArray trailerRecord(const QByteArray &text)
{
    QByteArray r = text.left(132);
    r += QByteArray(132 - r.size(), '\0');
    return r;
}

QByteArray trailerText(const Fix &f, double kmh, double x, double y, double z, int fullYear)
{
    auto sign = [](double v) { return v < 0 ? '-' : '+'; };
    return QString::asprintf("%04d/%02d/%02d %02d:%02d:%02d %c:%.4f %c:%.4f %.2f km/h x:%c%.2f y:%c%.2f z:%c%.2f",
                             fullYear, f.month, f.day, f.hour, f.minute, f.second, f.ns, double(f.latitude), f.ew,
                             double(f.longitude), kmh, sign(x), qAbs(x), sign(y), qAbs(y), sign(z), qAbs(z))
        .toLatin1();
}

// The video area is zero fill from the end of ftyp up to videoBytes, when that is larger. The
// trailer is a "skip" box of 20 zeros and the 132-byte records, then "&&&&" and a size counting
// the box plus those 8 bytes, so the trailer's start can be found from the file's end: two texts
// give a 292-byte box and the value 300.
Image trailerRecording(const QVector<QByteArray> &texts, int videoBytes)
{
    Image img;
    img.append(ftyp());
    img.setSize(qMax<qint64>(img.size(), videoBytes));
    QByteArray block = be32(quint32(28 + 132 * texts.size())) + "skip" + QByteArray(20, '\0');
    for (const QByteArray &t : texts)
        block += trailerRecord(t);
    img.append(block + "&&&&" + be32(quint32(block.size() + 8)));
    return img;
}

// A 188-byte packet: three header bytes, seven zeros, the record, then 0xff filler; an 80-byte
// record leaves 98 bytes of filler.
QByteArray tsGpsPacket(const QByteArray &rmc)
{
    QByteArray p("\x47\x43\x00", 3);
    p += QByteArray(7, '\0') + rmc;
    p += QByteArray(188 - p.size(), char(0xff));
    return p;
}

// fillerPackets filler packets go before each GPS packet and one after the last, so n fixes give n
// × (fillerPackets + 1) + 1 packets.
Image tsRecording(const QVector<Fix> &fixes, int fillerPackets)
{
    Image img;
    QByteArray filler("\x47\x40\x11\x10", 4);
    filler += QByteArray(188 - filler.size(), char(0xff));
    for (const Fix &f : fixes) {
        for (int i = 0; i < fillerPackets; ++i)
            img.append(filler);
        img.append(tsGpsPacket(rmcInfo(f)));
    }
    img.append(filler);
    return img;
}

namespace {
// The checksum is the XOR of every byte between "$" and "*", in two uppercase hex digits, so the
// body "A" gives "$A*41" and a CRLF.
QByteArray withChecksum(const QByteArray &body)
{
    uchar sum = 0;
    for (char c : body)
        sum ^= uchar(c);
    return "$" + body + "*" + QByteArray::number(sum, 16).toUpper().rightJustified(2, '0') + "\r\n";
}
}

// With a time code of zero or more, "[code]" is put before each sentence. A fix whose status is
// not 'A' gives a void RMC with empty position and speed fields.
QByteArray nmeaSentences(const Fix &f, qint64 timeCode, bool gga)
{
    const QByteArray tc = timeCode >= 0 ? "[" + QByteArray::number(timeCode) + "]" : QByteArray();
    const QByteArray time = QString::asprintf("%02d%02d%02d.00", f.hour, f.minute, f.second).toLatin1();
    const QByteArray date = QString::asprintf("%02d%02d%02d", f.day, f.month, f.year % 100).toLatin1();
    if (f.status != 'A')
        return tc + withChecksum("GPRMC," + time + ",V,,,,,,," + date + ",,,N");
    // Zero-padded widths keep the field shapes: 958.1 prints as "0958.1000" and a longitude of 5.5
    // as "00005.5000".
    const QByteArray lat = QString::asprintf("%09.4f", double(f.latitude)).toLatin1();
    const QByteArray lon = QString::asprintf("%010.4f", double(f.longitude)).toLatin1();
    const QByteArray ns(1, f.ns), ew(1, f.ew);
    QByteArray text = tc + withChecksum("GPRMC," + time + ",A," + lat + "," + ns + "," + lon + "," + ew + "," +
                                        QString::asprintf("%.2f,%.2f,", double(f.speed), double(f.course)).toLatin1() +
                                        date + ",,,A");
    // GGA repeats time and position with fixed quality, satellite, dilution and altitude fields.
    if (gga)
        text += tc + withChecksum("GPGGA," + time + "," + lat + "," + ns + "," + lon + "," + ew + ",1,08,0.9,45.3,M,0.0,M,,");
    return text;
}

// The fourth-decimal form is split into whole degrees and ten-thousandths of minutes: 4530.5 gives
// 45 and 305000, printed "[45305000]".
QByteArray bracketRecord(const Fix &f, int kmh, int course)
{
    const double lat = f.latitude, lon = f.longitude;
    const int latDeg = int(lat / 100), lonDeg = int(lon / 100);
    const int latMin = int(std::lround((lat - latDeg * 100) * 10000)), lonMin = int(std::lround((lon - lonDeg * 100) * 10000));
    return QString::asprintf("%02d%02d%02d%02d%02d%02d[1][%c][%02d%06d][%c][%03d%06d][+00152][%d][%05d][C000000]"
                             "+012-003+098+000+000+000",
                             f.year % 100, f.month, f.day, f.hour, f.minute, f.second, f.ns, latDeg, latMin, f.ew,
                             lonDeg, lonMin, kmh, course)
        .toLatin1();
}

// The NMEA text, with time codes startTime + 1000 × i, and the acceleration list sit in a
// top-level "free" box after moov, next to cprt and a 64-bit sttm start time.
Image nmeaFreeRecording(const QVector<Fix> &fixes, const NmeaLogOptions &o)
{
    Image img;
    img.append(ftyp());
    const QByteArray media(2048, '\0');
    img.append(o.largeMdat ? box64("mdat", media) : box("mdat", media));
    img.append(box("moov", mvhd() + videoTrak()));
    QByteArray text;
    for (int i = 0; i < fixes.size(); ++i)
        text += nmeaSentences(fixes[i], o.startTime + 1000 * i, o.gga);
    QByteArray accelerations;
    // Each acceleration entry is 10 bytes (time i × 100, x = i, y = -i, z = 10), and an entry of
    // time 0xffffffff with six zeros ends the list.
    for (int i = 0; i < fixes.size() * o.accelerationsPerFix; ++i)
        accelerations += be32(quint32(i * 100)) + be16(quint16(i)) + be16(quint16(-i)) + be16(10);
    accelerations += be32(0xffffffff) + QByteArray(6, '\0');
    img.append(box("free", box("cprt", QByteArray("\0\0\0\0Copyright", 13)) + box("sttm", be64(quint64(o.startTime))) +
                               box("gps ", text) + box("3gf ", accelerations)));
    return img;
}

// The text is followed by 64 zero bytes in a top-level udat box after moov.
Image udatRecording(const QByteArray &text)
{
    Image img;
    img.append(ftyp());
    img.append(box("mdat", QByteArray(2048, '\0')));
    img.append(box("moov", mvhd() + videoTrak()));
    img.append(box("udat", text + QByteArray(64, '\0')));
    return img;
}

// Samples are laid end to end in mdat, so the first one starts at 24 + 8 = 32. One sample per
// chunk, each lasting 1000 units of a 1000 timescale, and per-sample sizes in stsz; largeOffsets
// writes the same offsets as 64-bit co64 entries.
Image metadataTrackRecording(const char *handler, const char *format, const QVector<QByteArray> &samples,
                             const QByteArray &descriptionExtra, bool largeOffsets, quint32 created)
{
    Image img;
    img.append(ftyp());
    const qint64 mdatAt = img.size();
    QByteArray media;
    QVector<quint32> offsets;
    QByteArray sizes;
    for (const QByteArray &sample : samples) {
        offsets.append(quint32(mdatAt + 8 + media.size()));
        sizes += be32(quint32(sample.size()));
        media += sample;
    }
    img.append(box("mdat", media));
    QByteArray chunkBox;
    if (largeOffsets) {
        QByteArray p = be32(0) + be32(quint32(offsets.size()));
        for (quint32 o : offsets)
            p += be64(o);
        chunkBox = box("co64", p);
    } else {
        chunkBox = stco(offsets);
    }
    // The sample entry is 16 bytes (size, format, six reserved, data reference 1) plus
    // descriptionExtra.
    const QByteArray entry = be32(quint32(16 + descriptionExtra.size())) + QByteArray(format, 4) + QByteArray(6, '\0') +
        be16(1) + descriptionExtra;
    const QByteArray stbl = box("stbl", box("stsd", be32(0) + be32(1) + entry) +
                                            box("stts", be32(0) + be32(1) + be32(quint32(samples.size())) + be32(1000)) +
                                            box("stsc", be32(0) + be32(1) + be32(1) + be32(1) + be32(1)) +
                                            box("stsz", be32(0) + be32(0) + be32(quint32(samples.size())) + sizes) +
                                            chunkBox);
    // Version/flags, a zero field, the handler type, 12 reserved bytes, then the name "meta".
    const QByteArray hdlr = box("hdlr", be32(0) + be32(0) + QByteArray(handler, 4) + QByteArray(12, '\0') + "meta");
    const QByteArray mdhd = box("mdhd", be32(0) + be32(0) + be32(0) + be32(1000) + be32(quint32(samples.size()) * 1000) +
                                            be32(0));
    const QByteArray minf = box("minf", box("nmhd", be32(0)) + box("dinf", box("dref", be32(0) + be32(0))) + stbl);
    // created is written as both the creation and the modification time, with duration samples ×
    // 1000 in a 1000 timescale.
    const QByteArray movieHeader = box("mvhd", be32(0) + be32(created) + be32(created) + be32(1000) +
                                                   be32(quint32(samples.size()) * 1000) + QByteArray(80, '\0'));
    img.append(box("moov", movieHeader + videoTrak() + box("trak", tkhd(0, 0) + box("mdia", mdhd + hdlr + minf))));
    return img;
}

// An 8-byte header (key, type, struct size, 16-bit big-endian repeat) before the values,
// zero-padded to a multiple of 4: the 3-byte "GPS" name makes an 11-byte item padded to 12.
QByteArray gpmfItem(const char *key, char type, int structSize, int repeat, const QByteArray &values)
{
    QByteArray item = QByteArray(key, 4) + char(type) + char(structSize) + be16(quint16(repeat)) + values;
    while (item.size() % 4)
        item += '\0';
    return item;
}

QByteArray gpmfSample(const GpmfFix &f)
{
    QByteArray rows;
    // Each row holds five 32-bit values scaled by the SCAL divisors, latitude rising by 1e-6 per
    // row so that rows differ: a latitude of 45.5 is stored as 455000000.
    for (int k = 0; k < f.rows; ++k) {
        rows += be32(quint32(qint32(std::lround((f.latitude + k * 1e-6) * 1e7))));
        rows += be32(quint32(qint32(std::lround(f.longitude * 1e7))));
        rows += be32(quint32(qint32(std::lround(f.altitude * 1000))));
        rows += be32(quint32(qint32(std::lround(f.speed * 1000))));
        rows += be32(quint32(qint32(std::lround(f.speed3d * 100))));
    }
    const QByteArray gps = gpmfItem("STNM", 'c', 1, 3, "GPS") + gpmfItem("GPSF", 'L', 4, 1, be32(quint32(f.fix))) +
        gpmfItem("GPSU", 'c', 16, 1, f.time.left(16)) +
        gpmfItem("SCAL", 'l', 4, 5, be32(10000000) + be32(10000000) + be32(1000) + be32(1000) + be32(100)) +
        gpmfItem("GPS5", 'l', 20, f.rows, rows);
    // The accl values are written four times, matching the repeat of 4 in the ACCL item.
    QByteArray accl;
    for (int k = 0; k < 4; ++k)
        for (qint16 a : f.accl)
            accl += be16(quint16(a));
    const QByteArray acceleration = gpmfItem("STNM", 'c', 1, 5, "ACCEL") + gpmfItem("SCAL", 's', 2, 1, be16(100)) +
        gpmfItem("ACCL", 's', 6, 4, accl);
    // Containers use type 0 with struct size 1, so the repeat field is the byte length of their
    // content.
    auto container = [](const char *key, const QByteArray &content) {
        return QByteArray(key, 4) + char(0) + char(1) + be16(quint16(content.size())) + content;
    };
    return container("DEVC", gpmfItem("DVID", 'L', 4, 1, be32(1)) + container("STRM", gps) +
                                 container("STRM", acceleration));
}

// A 160-byte record; the numbers in the comments are byte offsets. The year is 16-bit
// little-endian, 'A', E/W and N/S sit at 120 to 122, and mph and course are 16-bit little-endian
// at 132 to 135.
QByteArray fmasRecord(const FmasFix &f)
{
    QByteArray r("FMAS", 4);
    r += QByteArray(76, '\0') + "SAMM" + QByteArray(12, '\0'); // up to 96
    r += char(f.year & 0xff) + QByteArray(1, char(f.year >> 8)) + char(f.month) + char(f.day) + char(f.hour) +
        char(f.minute) + char(f.second) + char(0); // 96..103
    r += QByteArray(4, '\0'); // 104..107
    for (float g : f.g)
        r += leFloat(g); // 108..119
    r += 'A';
    r += f.ew;
    r += f.ns;
    r += char(f.lonDegrees) + QByteArray(1, char(f.lonMinutes)) + char(0) + char(f.lonSixThousandths & 0xff) +
        char(f.lonSixThousandths >> 8); // 123..127
    r += char(f.latDegrees) + QByteArray(1, char(f.latMinutes)) + char(f.latSixThousandths & 0xff) +
        char(f.latSixThousandths >> 8); // 128..131
    r += char(f.mph & 0xff) + QByteArray(1, char(f.mph >> 8)) + char(f.course & 0xff) + char(f.course >> 8);
    r += QByteArray(160 - r.size(), '\0');
    return r;
}

namespace {
// Only pads: a longer array comes back unchanged.
QByteArray padded(QByteArray b, int size)
{
    if (b.size() < size)
        b += QByteArray(size - b.size(), '\0');
    return b;
}

// The double's bits split into low and high 32-bit halves, written low half first, which gives the
// 8 little-endian bytes.
QByteArray leDouble(double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    return le32(qint32(quint32(bits))) + le32(qint32(quint32(bits >> 32)));
}
}

QByteArray freeGpsBlock(FreeGpsForm form, const Fix &f)
{
    // An 18-byte header shared by most forms; the forms differ in where the fix starts and how it
    // is stored.
    const QByteArray head = be32(0x8000) + QByteArray("freeGPS ") + le32(0x100) + QByteArray(2, '\0');
    const int year = 2000 + f.year;
    switch (form) {
    // Everything after the header, including its 8 leading bytes and the zero padding up to 0x101,
    // is XORed with 0xaa, so padding bytes become 0xaa.
    case FreeGpsForm::MaskedText: {
        QByteArray t("\0\0XKZD\xfe\xfe", 8);
        t += QString::asprintf("%04d%02d%02d%02d%02d%02d", year, f.month, f.day, f.hour, f.minute, f.second).toLatin1();
        t += '\x0c';
        t += QByteArray("LABEL          ", 15);
        t += f.ns + QString::asprintf("%08d", int(std::lround(double(f.latitude) * 1e4))).toLatin1();
        t += f.ew + QString::asprintf("%09d", int(std::lround(double(f.longitude) * 1e4))).toLatin1();
        t += QString::asprintf("%08d", int(std::lround(double(f.speed) * 1.852))).toLatin1();
        t += QString::asprintf("%+04d%+04d%+04d", f.gx % 1000, f.gy % 1000, f.gz % 1000).toLatin1();
        t = padded(t, 0x101);
        for (char &c : t)
            c = char(uchar(c) ^ 0xaa);
        return head + t;
    }
    // Header padded to 52, then the 14-digit time, two zeros and three 32-bit accelerations, then
    // the NMEA text; longer text makes the block exceed 320, since padded() never cuts.
    case FreeGpsForm::NmeaText: {
        QByteArray b = padded(head, 52);
        b += QString::asprintf("%04d%02d%02d%02d%02d%02d", year, f.month, f.day, f.hour, f.minute, f.second).toLatin1();
        b += QByteArray(2, '\0') + le32(f.gx) + le32(f.gy) + le32(f.gz);
        b += nmeaSentences(f, -1);
        return padded(b, 320);
    }
    // 4 + 8 + 4 + 80 = 96, so here the size field matches the block.
    case FreeGpsForm::Record80:
        return be32(96) + QByteArray("freeGPS ") + be32(0) + rmcInfo(f);
    // Time fields fill 48 to 59, so the status starts at 60; letters are padded to 4 bytes. Speed
    // is multiplied by 1.852, and the course is turned half a circle: 90 becomes 270 and 200
    // becomes 20.
    case FreeGpsForm::FixAt60: {
        QByteArray b = padded(head, 48) + le32(f.hour) + le32(f.minute) + le32(f.second);
        b += QByteArray(1, f.status) + QByteArray(3, '\0') + leFloat(f.latitude) + f.ns + QByteArray(3, '\0') +
            leFloat(f.longitude) + f.ew + QByteArray(3, '\0');
        b += leFloat(float(f.speed * 1.852)) + leFloat(f.course >= 180 ? f.course - 180 : f.course + 180);
        b += le32(year) + le32(f.month) + le32(f.day);
        return padded(b, 128);
    }
    // RMC only, cut or zero-padded to 80 bytes, with every non-zero byte raised by 16; zeros stay
    // zero so the padding keeps its value.
    case FreeGpsForm::ShiftedRmc: {
        QByteArray text = nmeaSentences(f, -1, false).left(80);
        text = padded(text, 80);
        for (char &c : text)
            c = c ? char(uchar(c) + 16) : '\0';
        return padded(padded(head, 60) + text, 160);
    }
    // Unlike the other forms, the year is stored as given, without 2000, and longitude comes
    // before latitude.
    case FreeGpsForm::FixAt64: {
        QByteArray b = padded(head, 64) + f.status + f.ns + f.ew + '\0';
        b += le32(f.year) + le32(f.month) + le32(f.day) + le32(f.hour) + le32(f.minute) + le32(f.second);
        b += leFloat(f.longitude) + leFloat(f.latitude) + leFloat(f.speed) + leFloat(f.course) + leFloat(55.0f);
        b += le32(f.gx) + le32(f.gy) + le32(f.gz);
        return padded(b, 128);
    }
    // The 128 bytes of header plus old record are cut to 112, dropping the record's last 16 bytes.
    // Seven 8-byte fields follow, making 168 bytes, while the size field still says 0x8000.
    case FreeGpsForm::Record112: {
        QByteArray b = be32(0x8000) + QByteArray("freeGPS ") + be32(0) + oldRecord(f);
        b = padded(b.left(112), 112);
        // The doubles a little more precise than the floats.
        b += leDouble(double(f.latitude) + 3e-5) + QByteArray(8, '\0') + leDouble(double(f.longitude) - 2e-5) +
            QByteArray(8, '\0') + QByteArray(8, '\0') + leDouble(45.0) + QByteArray(8, '\0');
        return b;
    }
    }
    // Reached only for a form value outside the enum: an empty block.
    return QByteArray();
}

// beforeMdat is placed between ftyp and mdat and moves everything after it; blocks start 1024
// bytes past the mdat header and follow every 4096 bytes, whatever their size.
Image freeGpsIndexRecording(const QVector<QByteArray> &blocks, const QByteArray &beforeMdat)
{
    Image img;
    img.append(ftyp());
    img.append(beforeMdat);
    const qint64 mdatAt = img.size();
    QByteArray index = be32(1) + be32(quint32(blocks.size()));
    qint64 at = mdatAt + 8 + 1024;
    for (const QByteArray &b : blocks) {
        img.place(at, b);
        index += be32(quint32(at)) + be32(quint32(b.size()));
        at += 4096;
    }
    img.place(mdatAt, be32(quint32(at - mdatAt)) + "mdat");
    img.setSize(at);
    img.append(box("moov", mvhd() + videoTrak() + box("gps ", index)));
    return img;
}

namespace {
// Negated when the letter is the one given for the negative hemisphere.
double signedValue(float value, char letter, char negative)
{
    return letter == negative ? -double(value) : double(value);
}

// Low byte first.
QByteArray le16(quint16 v)
{
    return QByteArray(1, char(v & 0xff)) + char(v >> 8);
}
}

// 32-byte records: two signed decimal-value doubles, a 32-bit 45, 16-bit speed × 1.852, six date
// and time bytes, then the course halved (270 gives 135) and bytes 1, 1, 0. The gsen box holds 3
// bytes per sample, gsenPerFix samples per fix.
Image gps0Records32Recording(const QVector<Fix> &fixes, int gsenPerFix)
{
    QByteArray records;
    for (const Fix &f : fixes) {
        records += leDouble(signedValue(f.latitude, f.ns, 'S')) + leDouble(signedValue(f.longitude, f.ew, 'W'));
        records += le32(45) + le16(quint16(std::lround(f.speed * 1.852)));
        records += char(f.year) + QByteArray(1, char(f.month)) + char(f.day) + char(f.hour) + char(f.minute) +
            char(f.second);
        records += char(int(f.course / 2)) + QByteArray("\1\1\0", 3);
    }
    QByteArray gsen;
    for (int k = 0; k < fixes.size() * gsenPerFix; ++k)
        gsen += char(k % 100) + QByteArray(1, char(-(k % 100))) + char(16);
    Image img;
    img.append(ftyp());
    img.append(box("mdat", QByteArray(1024, '\0')));
    img.append(box("moov", mvhd() + videoTrak()));
    img.append(box("gpsa", QByteArray("\x01\x20\0\0", 4)));
    img.append(box("gps0", records));
    img.append(box("gsen", gsen));
    return img;
}

// Unlike MP4 boxes, these trailer chunks are tag first, then a little-endian size, and come after
// moov. Each AITG entry is 40 bytes, with the raw fourth-decimal coordinates, year + 100, the
// halved course, hemisphere codes 1 or 2, and a time of 1000 × i. gsen holds five 12-byte AITS
// entries per fix, timed 200 × k; tail zero bytes end both chunks.
Image riffTrailerRecording(const QVector<Fix> &fixes, int tail)
{
    QByteArray gps;
    for (int i = 0; i < fixes.size(); ++i) {
        const Fix &f = fixes[i];
        gps += QByteArray("AITG") + leDouble(f.latitude) + leDouble(f.longitude) + QByteArray("\xff\xff\0\0", 4);
        gps += le16(quint16(std::lround(f.speed)));
        gps += char(f.year + 100) + QByteArray(1, char(f.month)) + char(f.day) + char(f.hour) + char(f.minute) +
            char(f.second);
        gps += char(int(f.course / 2)) + QByteArray(1, f.ns == 'S' ? 2 : 1) + char(f.ew == 'W' ? 2 : 1) + '\x40';
        gps += le32(1000 * i);
    }
    gps += QByteArray(tail, '\0');
    QByteArray gsen;
    for (int k = 0; k < fixes.size() * 5; ++k)
        gsen += QByteArray("AITS") + char(k % 100) + char(-(k % 100)) + char(24) + '\xff' + le32(200 * k);
    gsen += QByteArray(tail, '\0');
    Image img;
    img.append(ftyp());
    img.append(box("mdat", QByteArray(1024, '\0')));
    img.append(box("moov", mvhd() + videoTrak()));
    img.append(QByteArray("gpsa") + le32(8) + QByteArray("\x01\x20\0\0\x08\x03\x02\x08", 8));
    img.append(QByteArray("gps0") + le32(gps.size()) + gps);
    img.append(QByteArray("gsen") + le32(gsen.size()) + gsen);
    return img;
}

namespace {
// Fourth-decimal degrees-and-minutes to decimal degrees: 4530.0 gives 45 + 30/60 = 45.5, negated
// for the given hemisphere letter.
double signedDegrees(float ddmm, char letter, char negative)
{
    const double v = ddmm;
    const double d = std::floor(v / 100);
    const double deg = d + (v - d * 100) / 60;
    return letter == negative ? -deg : deg;
}

// XOR with 0xaa; applying it twice gives back the input.
QByteArray maskedText(QByteArray t)
{
    for (char &c : t)
        c = char(uchar(c) ^ 0xaa);
    return t;
}
}

QByteArray textGpsSample(TextGpsForm form, const Fix &f)
{
    const double lat = signedDegrees(f.latitude, f.ns, 'S'), lon = signedDegrees(f.longitude, f.ew, 'W');
    // Rounded from speed × 1.852, as used by the forms below.
    const int kmh = int(std::lround(f.speed * 1.852));
    switch (form) {
    case TextGpsForm::Nmea:
        return nmeaSentences(f, -1);
    case TextGpsForm::NmeaWithoutDollar:
        // Only the first sentence loses its "$", since mid(1) cuts one byte; each CRLF becomes
        // ";\n".
        return "gsensori,4,512,-67,-12,100;" + nmeaSentences(f, -1, false).mid(1).replace("\r\n", ";\n") +
            "CAR,0,0,0,0.0,0,0,0,0,0,0,0,0";
    // Decimal degrees as magnitudes after the hemisphere letter, with the rounded speed after "S".
    case TextGpsForm::DollarG:
        return QString::asprintf("$V02$G:%04d-%02d-%02d %02d:%02d:%02d-%c%.6f-%c%.6f-S%d-H45$GS:3708,-2432,639$",
                                 2000 + f.year, f.month, f.day, f.hour, f.minute, f.second, f.ns, std::fabs(lat), f.ew,
                                 std::fabs(lon), kmh)
            .toLatin1();
    // A 282-byte frame of zeros with masked fields at fixed offsets 8, 38, 47 and 0x3e; the 8
    // leading bytes and the zero gaps are not masked.
    case TextGpsForm::Masked: {
        QByteArray t(282, '\0');
        t.replace(0, 8, QByteArray("\0\0\xf2\xe1\xf0\xeeTT", 8));
        t.replace(8, 14, maskedText(QString::asprintf("%04d%02d%02d%02d%02d%02d", 2000 + f.year, f.month, f.day,
                                                      f.hour, f.minute, f.second)
                                        .toLatin1()));
        t.replace(38, 9, maskedText(QString::asprintf("%c%08d", f.ns, int(std::lround(f.latitude * 1e4))).toLatin1()));
        t.replace(47, 10, maskedText(QString::asprintf("%c%09d", f.ew, int(std::lround(f.longitude * 1e4))).toLatin1()));
        t.replace(0x3e, 3, maskedText(QString::asprintf("%03d", kmh % 1000).toLatin1()));
        return t;
    }
    case TextGpsForm::Comma:
        return QString::asprintf("A,%02d%02d%02d,%02d%02d%02d.000,%09.4f,%c,%010.4f,%c,%05.1f,331.0M,+01.84,-09.80,-00.61;\n",
                                 f.day, f.month, f.year % 100, f.hour, f.minute, f.second, double(f.latitude), f.ns,
                                 double(f.longitude), f.ew, double(kmh))
            .toLatin1();
    // Each character before the last "*" that is found in Table becomes 43 plus its index there,
    // and others pass unchanged; the c check keeps a zero byte from matching the string's
    // terminator. The checksum part stays plain, and "~" ends the sample.
    case TextGpsForm::Substituted: {
        static const char Table[] = "-I8XQWRVNZOYPUTA0B1C2SJ9K.L,M$D3E4F5G6H7";
        const QByteArray plain = "X0000.2340Y-000.0720Z0000.9900G0001.0400" + nmeaSentences(f, -1, false).trimmed();
        QByteArray coded;
        const int star = plain.lastIndexOf('*');
        for (char c : plain.left(star)) {
            const char *at = std::strchr(Table, c);
            coded += at && c ? char(43 + (at - Table)) : c;
        }
        return coded + plain.mid(star) + "~";
    }
    // Every byte of "raw g " and the sentence is lowered by 5; the leading zero and the trailing
    // newline are not shifted.
    case TextGpsForm::Shifted: {
        QByteArray text = "raw g " + nmeaSentences(f, -1, false).trimmed();
        for (char &c : text)
            c = char(uchar(c) - 5);
        return QByteArray(1, '\0') + text + "\n";
    }
    // Coordinates scaled so 180 degrees is 2^31: 45 degrees gives 536870912. The payload is 20
    // bytes, preceded by its 16-bit big-endian length.
    case TextGpsForm::Pndm: {
        QByteArray p = QByteArray("PNDM") + QByteArray(4, '\0') + be16(quint16(std::lround(f.speed * 1.852 / 1.60934))) +
            QByteArray(2, '\0') + be32(quint32(qint32(std::lround(lat / 180.0 * 2147483648.0)))) +
            be32(quint32(qint32(std::lround(lon / 180.0 * 2147483648.0))));
        return be16(quint16(p.size())) + p;
    }
    }
    return QByteArray();
}

// A 4-byte head of a zero and the 16-bit type, then a body chosen by type: accelerations over 256
// times 9.80665 as floats for 3, position and a 45 altitude as doubles for 5.
QByteArray cammRecord(int type, const Fix &f, double time)
{
    const double lat = signedDegrees(f.latitude, f.ns, 'S'), lon = signedDegrees(f.longitude, f.ew, 'W');
    const QByteArray head = le16(0) + le16(quint16(type));
    switch (type) {
    case 3:
        return head + leFloat(float(f.gx / 256.0 * 9.80665)) + leFloat(float(f.gy / 256.0 * 9.80665)) +
            leFloat(float(f.gz / 256.0 * 9.80665));
    case 5:
        return head + leDouble(lat) + leDouble(lon) + leDouble(45.0);
    // Any other type gets the full record; velocity is split by the course, so at 90 degrees all
    // of it is in the first (sine) component and at 0 all of it in the second.
    default: {
        const double speed = f.speed * 1852.0 / 3600.0, course = f.course * 3.14159265358979323846 / 180.0;
        return head + leDouble(time) + le32(f.status == 'A' ? 3 : 0) + leDouble(lat) + leDouble(lon) + leFloat(45.0f) +
            leFloat(3.0f) + leFloat(5.0f) + leFloat(float(speed * std::sin(course))) +
            leFloat(float(speed * std::cos(course))) + leFloat(0.0f) + leFloat(0.5f);
    }
    }
}

// The payload is the 16 Uuid bytes and 17 zeros, then 20 bytes per fix: big-endian seconds since
// the Unix epoch plus 2082844800, 16-bit speed × 1.852 / 1.609344, six zeros and both coordinates
// at the 2^31-per-180-degree scale.
Image uuidRecordsRecording(const QVector<Fix> &fixes)
{
    static const char Uuid[] = "\x9b\x63\x0f\x8d\x63\x74\x40\xec\x82\x04\xbc\x5f\xf5\x09\x17\x28";
    QByteArray payload = QByteArray(Uuid, 16) + QByteArray(17, '\0');
    for (const Fix &f : fixes) {
        const QDateTime t(QDate(2000 + f.year, f.month, f.day), QTime(f.hour, f.minute, f.second), Qt::UTC);
        const double lat = signedDegrees(f.latitude, f.ns, 'S'), lon = signedDegrees(f.longitude, f.ew, 'W');
        payload += be32(quint32(t.toSecsSinceEpoch() + 2082844800LL));
        payload += be16(quint16(std::lround(f.speed * 1.852 / 1.609344))) + QByteArray(6, '\0');
        payload += be32(quint32(qint32(std::lround(lat / 180.0 * 2147483648.0))));
        payload += be32(quint32(qint32(std::lround(lon / 180.0 * 2147483648.0))));
    }
    Image img;
    img.append(ftyp());
    img.append(box("mdat", QByteArray(1024, '\0')));
    img.append(box("moov", mvhd() + videoTrak() + box("uuid", payload)));
    return img;
}

// 36-byte records (26 bytes of fields, then 10 zeros) with coordinates × 1000 and speed × 1.852 ×
// 1000; one all-zero record ends the list. The mvhd carries created as both times, a 1000
// timescale and zero duration.
Image gpsBoxRecordsRecording(const QVector<Fix> &fixes, quint32 created)
{
    QByteArray records;
    for (int i = 0; i < fixes.size(); ++i) {
        const Fix &f = fixes[i];
        records += le32(1) + le32(1) + le32(i) + le32(qint32(std::lround(f.speed * 1.852 * 1000)));
        records += f.ns + le32(qint32(std::lround(f.latitude * 1000))) + f.ew +
            le32(qint32(std::lround(f.longitude * 1000)));
        records += QByteArray(36 - 26, '\0');
    }
    records += QByteArray(36, '\0');
    Image img;
    img.append(ftyp());
    img.append(box("mdat", QByteArray(1024, '\0')));
    img.append(box("moov", box("mvhd", be32(0) + be32(created) + be32(created) + be32(1000) + be32(0) +
                                           QByteArray(80, '\0')) +
                               videoTrak()));
    img.append(box("GPS ", records));
    return img;
}

// After a fixed marker, each fix writes its 14-digit time twice around ".", the masked-style
// coordinate fields as plain text, speed after "+0058" and three accelerations, each taken modulo
// 1000, before three fixed values.
Image udtaTextRecording(const QVector<Fix> &fixes)
{
    QByteArray text("VIDEOUUUUUUUUUUUUUUUUUUUUUU");
    for (const Fix &f : fixes) {
        const QByteArray stamp = QString::asprintf("%04d%02d%02d%02d%02d%02d", 2000 + f.year, f.month, f.day, f.hour,
                                                   f.minute, f.second)
                                     .toLatin1();
        text += "\xfe\xfe" + stamp + "." + stamp + "\x03";
        text += f.ns + QString::asprintf("%08d", int(std::lround(f.latitude * 1e4))).toLatin1();
        text += f.ew + QString::asprintf("%09d", int(std::lround(f.longitude * 1e4))).toLatin1();
        text += QString::asprintf("+0058%03d", int(std::lround(f.speed * 1.852))).toLatin1();
        text += QString::asprintf("%+04d%+04d%+04d+002+009+005", f.gx % 1000, f.gy % 1000, f.gz % 1000).toLatin1();
    }
    Image img;
    img.append(ftyp());
    img.append(box("mdat", QByteArray(1024, '\0')));
    img.append(box("moov", mvhd() + videoTrak()));
    img.append(box("udta", text));
    return img;
}

// One block per fix, each blockBytes long with a freeGPS header, holding up to slotCount 52-byte
// records from 0x30; only as many slots as fit in the block are written.
QVector<QByteArray> ringBufferBlocks(const QVector<Fix> &fixes, int slotCount, int blockBytes)
{
    const auto put = [](QByteArray &b, int at, const QByteArray &bytes) { b.replace(at, bytes.size(), bytes); };
    const auto record = [&](const Fix *f, int k, int slot) {
        QByteArray r(52, '\0');
        put(r, 0x15, "ATC");
        put(r, 0x1d, "001");
        // A slot that has no fix yet keeps only the two plain marks and is not masked.
        if (!f)
            return r;
        const double lat = signedDegrees(f->latitude, f->ns, 'S'), lon = signedDegrees(f->longitude, f->ew, 'W');
        const double course = f->course > 180 ? f->course - 360 : f->course;
        put(r, 0, QByteArray("\1") + char(k) + char(slot) + '\0');
        // The hour is stored one lower, modulo 256: 12 gives 11 and 0 gives 255.
        put(r, 0x0c, QByteArray("\2") + char((f->hour + 255) % 256) + char(f->minute) + char(f->second));
        put(r, 0x10, le32(qint32(std::lround(lat * 1e7))));
        put(r, 0x18, le32(qint32(std::lround(lon * 1e7))));
        put(r, 0x20, le32(qint32(std::lround(f->speed * 1852.0 / 36.0)))); // cm/s
        put(r, 0x24, le16(quint16(qint16(std::lround(course * 100)))));
        put(r, 0x28, le32(45000));
        put(r, 0x2c, le16(quint16(2000 + f->year)) + char(f->month) + char(f->day));
        // The keys depend on the fix index, so k = 0 uses 11 and 7 and k = 1 uses 48 and 60; bytes
        // 0x15 to 0x17, 0x1d to 0x1f and 0x33 stay plain.
        const char key1 = char(k * 37 + 11), key2 = char(k * 53 + 7);
        for (int i = 0x00; i <= 0x14; ++i)
            r[i] = char(r[i] ^ key1);
        for (int i = 0x18; i <= 0x1b; ++i)
            r[i] = char(r[i] ^ key1);
        r[0x1c] = char(r[0x1c] ^ key2);
        for (int i = 0x20; i <= 0x32; ++i)
            r[i] = char(r[i] ^ key2);
        return r;
    };
    QVector<QByteArray> blocks;
    for (int j = 0; j < fixes.size(); ++j) {
        QByteArray b(blockBytes, '\0');
        put(b, 0, be32(quint32(blockBytes)) + "freeGPS " + be32(0x640));
        for (int slot = 0; slot < slotCount && 0x30 + 52 * (slot + 1) <= blockBytes; ++slot) {
            // The latest index at or below j that equals slot modulo slotCount: with 4 slots and j
            // = 5, slots 0 to 3 hold fixes 4, 5, 2 and 3, while j = 1 gives -1 for slot 3, an
            // empty record.
            const int k = j - ((j - slot) % slotCount + slotCount) % slotCount; // the last fix written into the slot
            put(b, 0x30 + 52 * slot, record(k >= 0 ? &fixes[k] : nullptr, k, slot));
        }
        blocks.append(b);
    }
    return blocks;
}

} // namespace Fixture
