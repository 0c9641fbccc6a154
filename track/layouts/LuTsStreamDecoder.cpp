#include "LuTsStreamDecoder.h"

#include "LuBytes.h"
#include "LuFreeGpsBlock.h"
#include "LuNumberText.h"
#include "LuPrintSink.h"
#include "LuTrackLine.h"
#include "LuTrackWriter.h"
#include "LuVideoFile.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {
// The PIDs exiftool looks at with -ee3, in the order it reads the pieces
// left at the end of the scan (their decimal numbers sorted as text).
const int GpsPids[3] = {0x0e1b, 0x01e4, 0x0300};
// A piece is handed on once it holds this much.
const size_t PieceBytes = 256;
// Whole packets a read (about 190 KB): the pieces do not depend on it.
const int PacketsPerRead = 1024;
const double KmhPerKnot = 1.852;

bool isNs(uchar c)
{
    return c == 'N' || c == 'S';
}
bool isEw(uchar c)
{
    return c == 'E' || c == 'W';
}

// PES stream ids whose header has no optional fields.
bool noOptionalHeader(uchar streamId)
{
    switch (streamId) {
    case 0xbc: case 0xbe: case 0xbf: case 0xf0: case 0xf1: case 0xf2: case 0xf8: case 0xff:
        return true;
    default:
        return false;
    }
}

struct Stream {
    int pid = 0;
    std::string piece;
    bool pending = false;
    bool fromStart = false; // the piece began at a unit start
    bool ended = false;     // exiftool reads no more of this PID
};

// A plain decimal number: [sign] digits [. digits], some digit. Only such
// fields are taken: where exiftool reads the leading number of anything
// else (0 for none), the record gives no line.
bool plainNumber(const std::string &s, double &value)
{
    if (s.empty() || s.size() > 40)
        return false;
    size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    bool digit = false, dot = false;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9')
            digit = true;
        else if (s[i] == '.' && !dot)
            dot = true;
        else
            return false;
    }
    bool ok = false;
    value = LuNumberText::toDouble(s.data(), s.size(), &ok);
    return digit && ok && std::isfinite(value);
}

int twoDigits(const std::string &s, size_t at)
{
    const char a = s[at], b = s[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9')
        return -1;
    return (a - '0') * 10 + (b - '0');
}

// "yyyy.mm.dd hh:mm:ss" (exiftool shows it with ':' for '.'); a time that
// cannot be a clock time gives no line.
bool setTime(const std::string &s, LuTrackFix &f)
{
    if (s.size() != 19 || s[4] != '.' || s[7] != '.' || s[10] != ' ' || s[13] != ':' || s[16] != ':')
        return false;
    const int c = twoDigits(s, 0), y = twoDigits(s, 2), mo = twoDigits(s, 5), d = twoDigits(s, 8),
              h = twoDigits(s, 11), mi = twoDigits(s, 14), se = twoDigits(s, 17);
    if (c < 0 || y < 0 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || se < 0 ||
        se > 59)
        return false;
    f.setTime(c * 100 + y, mo, d, h, mi, se);
    return true;
}

// A signed ddmm.mmmm field as the line's unsigned value and hemisphere,
// within `limit` degrees as exiftool turns it into degrees.
bool setPosition(const std::string &s, double limit, double &value, char &letter, char positive, char negative)
{
    double v;
    if (!plainNumber(s, v))
        return false;
    const double degrees = std::trunc(v / 100);
    if (std::fabs(degrees + (v - degrees * 100) / 60) > limit)
        return false;
    value = std::fabs(v);
    letter = v < 0 ? negative : positive;
    return true;
}

// The fix of a "$GPSINFO" piece: always its first line, taken once.
bool textFix(const std::string &piece, LuTrackFix &f)
{
    std::string text;
    text.reserve(piece.size());
    for (char c : piece) {
        if (c == '\r')
            text += '\n';
        else if (c != '\0')
            text += c;
    }
    bool gpsInfoLine = false;
    for (size_t at = 0; at < text.size() && !gpsInfoLine;) {
        gpsInfoLine = text.compare(at, 8, "$GPSINFO") == 0;
        const size_t next = text.find('\n', at);
        at = next == std::string::npos ? text.size() : next + 1;
    }
    if (!gpsInfoLine)
        return false;
    const std::string first = text.substr(0, text.find('\n'));
    std::vector<std::string> fields;
    for (size_t at = 0;;) {
        const size_t comma = first.find(',', at);
        fields.push_back(first.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
        if (comma == std::string::npos)
            break;
        at = comma + 1;
    }
    while (!fields.empty() && fields.back().empty())
        fields.pop_back();
    if (fields.size() < 8)
        return false;
    f = LuTrackFix();
    f.status = 'A';
    if (!setTime(fields[2], f) || !setPosition(fields[3], 90, f.latitude, f.ns, 'N', 'S') ||
        !setPosition(fields[4], 180, f.longitude, f.ew, 'E', 'W'))
        return false;
    double kmh = 0, course = 0;
    if (plainNumber(fields[5], kmh) && kmh >= 0 && kmh < 1e6)
        f.speedKnots = kmh / KmhPerKnot;
    if (plainNumber(fields[7], course) && course >= 0 && course < 1e6)
        f.course = course;
    // The "$GSNRINFO" values carry no known unit: G values stay 0.
    return true;
}

class Reader
{
public:
    explicit Reader(LuTrackWriter &writer) : m_writer(writer)
    {
        for (int i = 0; i < 3; ++i)
            m_streams[i].pid = GpsPids[i];
    }

    // One packet of `size` bytes (the 4-byte time code first when 192);
    // false when exiftool's scan stops here.
    bool packet(const uchar *p, int size)
    {
        const int pre = size - 188;
        const quint32 prefix = LuBytes::be32(p + pre);
        if ((prefix >> 24) != 0x47)
            return false;
        const bool unitStart = prefix & 0x00400000;
        const int pid = int((prefix >> 8) & 0x1fff);
        int pos = pre + 4;
        if (prefix & 0x20) {
            const int length = p[pos++];
            if (pos + length > size)
                return false;
            pos += length;
        }
        if (!(prefix & 0x10))
            return true;
        if (pid == 0 || m_mapPids[size_t(pid)])
            return table(p, size, pos, unitStart, pid);
        Stream *s = stream(pid);
        if (!s || s->ended)
            return true;
        if (unitStart) {
            if (s->pending && !hand(*s, false))
                return true;
            if (pos + 6 > size || p[pos] != 0 || p[pos + 1] != 0 || p[pos + 2] != 1)
                return true;
            const uchar streamId = p[pos + 3];
            pos += 6;
            if (!noOptionalHeader(streamId)) {
                if (pos + 3 > size || (p[pos] & 0xc0) != 0x80)
                    return true;
                pos += 3 + p[pos + 2];
                if (pos >= size)
                    return true;
            }
            s->piece.assign(reinterpret_cast<const char *>(p + pos), size_t(size - pos));
            s->pending = true;
            s->fromStart = true;
        } else {
            if (!s->pending) {
                s->piece.clear();
                s->pending = true;
            }
            s->piece.append(reinterpret_cast<const char *>(p + pos), size_t(size - pos));
        }
        if (s->piece.size() >= PieceBytes)
            hand(*s, true);
        return true;
    }

    // The pieces still held when the scan ends.
    void finish()
    {
        for (Stream &s : m_streams)
            if (s.pending && !s.ended)
                hand(s, false);
    }

private:
    LuTrackWriter &m_writer;
    Stream m_streams[3];
    std::vector<char> m_mapPids = std::vector<char>(0x2000, 0); // PIDs of program maps

    Stream *stream(int pid)
    {
        for (Stream &s : m_streams)
            if (s.pid == pid)
                return &s;
        return nullptr;
    }

    // Hands the piece on; false when exiftool reads no more of the stream.
    // A full piece that may have missed its start keeps the stream going; a
    // piece handed on at the next unit start does not get that chance.
    bool hand(Stream &s, bool full)
    {
        bool more = decode(s.piece);
        if (!more && full && !s.fromStart)
            more = true;
        s.piece.clear();
        s.pending = false;
        s.fromStart = false;
        s.ended = !more;
        return more;
    }

    // One piece: writes its fix, if any; true when more pieces of the stream
    // are read after it.
    bool decode(const std::string &piece)
    {
        const uchar *d = reinterpret_cast<const uchar *>(piece.data());
        const size_t n = piece.size();
        const bool at188 = n >= 191 && d[188] == 'A' && isNs(d[189]) && isEw(d[190]);
        if (at188 || (n >= 27 && d[24] == 'A' && isNs(d[25]) && isEw(d[26]))) {
            // A freeGPS record with its 16-byte head and the time at 16
            // missing: read as the block it would be.
            const size_t from = at188 ? 164 : 0;
            std::vector<uchar> block(16 + (n - from) + 20, 0);
            std::memcpy(block.data() + 4, "freeGPS ", 8);
            std::memcpy(block.data() + 16, d + from, n - from);
            LuTrackFix f;
            if (LuFreeGpsBlock::decode(block.data(), qint64(block.size()), f) != LuFreeGpsBlock::Nothing)
                m_writer.write(LuTrackLine::FourDigitYear, f);
            return true;
        }
        if (n >= 4 && d[0] == 'A' && isNs(d[1]) && isEw(d[2]) && d[3] == 0)
            return true; // records without a time: not read
        if (piece.compare(0, 9, "$GPSINFO,") == 0 || piece.compare(0, 10, "$GSNRINFO,") == 0) {
            LuTrackFix f;
            if (textFix(piece, f))
                m_writer.write(LuTrackLine::FourDigitYear, f);
            return true;
        }
        // RMC text whose degrees are enciphered: not read, and exiftool reads
        // no more of a stream whose piece of it started at a unit start.
        if (piece.find("$GPRMC,") != std::string::npos)
            return false;
        static const uchar Zero3[3] = {0, 0, 0};
        if (n >= 84 && d[44] == 'A' && !std::memcmp(d + 45, Zero3, 3) && isNs(d[52]) && !std::memcmp(d + 53, Zero3, 3) &&
            isEw(d[60]) && !std::memcmp(d + 61, Zero3, 3))
            return true; // enciphered positions: not read
        return false;
    }

    // A program association or map section that starts in this packet.
    // Sections longer than their packet are not followed.
    bool table(const uchar *p, int size, int pos, bool unitStart, int pid)
    {
        if (!unitStart)
            return true;
        // No pointer field left after the adaptation field: exiftool stops.
        if (pos >= size)
            return false;
        pos += 1 + p[pos];
        if (pos >= size)
            return false;
        if (pos + 8 > size)
            return false;
        if (p[pos] != (pid ? 2 : 0))
            return true;
        if ((p[pos + 1] & 0xc0) != 0x80)
            return false;
        const int length = LuBytes::be16(p + pos + 1) & 0x0fff;
        if (length > 1021)
            return false;
        if (size < length + 3)
            return true;
        const int end = pos + length + 3 - 4;
        pos += 8;
        if (pid == 0) {
            for (; pos <= end - 4; pos += 4) {
                if (pos + 2 > size)
                    return false; // exiftool fails reading past the packet
                m_mapPids[pos + 4 <= size ? LuBytes::be16(p + pos + 2) & 0x1fff : 0] = 1;
            }
            return true;
        }
        if (pos + 4 > size)
            return false;
        const int infoLength = LuBytes::be16(p + pos + 2) & 0x0fff;
        pos += 4;
        if (pos + infoLength > size)
            return false;
        pos += infoLength;
        while (pos <= end - 5) {
            // exiftool fails reading past the packet, and takes a value cut
            // by its end as 0.
            if (pos + 3 > size)
                return false;
            const int listed = LuBytes::be16(p + pos + 1) & 0x1fff;
            const int infoBytes = pos + 5 <= size ? LuBytes::be16(p + pos + 3) & 0x0fff : 0;
            // A listed stream is read by its type from now on: no fix.
            if (Stream *s = stream(listed)) {
                s->ended = true;
                s->pending = false;
                s->piece.clear();
            }
            pos += 5;
            if (pos + infoBytes > size)
                break;
            pos += infoBytes;
        }
        return true;
    }
};
}

int LuTsStreamDecoder::procTsStreams(const char *path, LuTrackOutput &out)
{
    LuVideoFile file(path);
    if (!file.isOpen())
        return -1;
    uchar head[8];
    if (!file.readExact(0, head, 8))
        return -1;
    // A time code first when the fifth byte is a sync byte, as exiftool tries it.
    const int packetBytes = head[4] == 0x47 ? 192 : head[0] == 0x47 ? 188 : 0;
    if (!packetBytes)
        return -1;
    const int pre = packetBytes - 188;
    const qint64 readBytes = qint64(packetBytes) * PacketsPerRead;
    std::vector<uchar> block(static_cast<size_t>(readBytes));
    qint64 got = file.readAt(0, block.data(), readBytes);
    if (got < 4 * packetBytes)
        return -1;
    for (int j = 1; j < 4; ++j)
        if (block[size_t(pre + packetBytes * j)] != 0x47)
            return -1;
    file.adviseSequential();
    LuPrintSink::print("transport stream of %d-byte packets: GPS streams without a program map\n", packetBytes);
    LuTrackWriter writer(out);
    writer.openOnFirstLine();
    Reader reader(writer);
    bool going = true;
    for (qint64 at = 0; going && got >= packetBytes;) {
        for (qint64 p = 0; p + packetBytes <= got; p += packetBytes) {
            if (!reader.packet(block.data() + p, packetBytes)) {
                going = false;
                break;
            }
        }
        at += got;
        got = going ? file.readAt(at, block.data(), readBytes) : 0;
    }
    reader.finish();
    const bool closed = writer.close();
    return closed && writer.lines() > 0 ? 0 : -1;
}
