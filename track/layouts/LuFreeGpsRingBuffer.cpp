/*
 * Reads one enciphered ring-buffer block record by record, deciphering a copy of each 52-byte
 * record, and emits the records whose time is newer than the newest taken so far. m_then holds
 * that newest time and m_recent holds where it lay, and both carry over to the next block. A scan
 * therefore passes its blocks, in file order, to one object.
 */
#include "LuFreeGpsRingBuffer.h"

#include "LuBytes.h"
#include "LuTrackLine.h"

#include <cstring>

namespace {
const double KnotsPerMetrePerSecond = 3.6 / 1.852;
// These are upper limits for the fields of now, in the order hour, minute, second, year, month,
// day; no lower limits are checked here.
const int Limits[6] = {24, 59, 59, 2200, 12, 31};
// Compared from the date down, as exiftool compares them.
const int Order[6] = {3, 4, 5, 0, 1, 2};

bool isClockTime(const int *now)
{
    return now[0] <= 23 && now[1] <= 59 && now[2] <= 59 && now[3] >= 1 && now[4] >= 1 && now[4] <= 12 && now[5] >= 1
        && now[5] <= 31;
}
}

bool LuFreeGpsRingBuffer::matches(const uchar *block, qint64 available)
{
    return available >= 0x48 && std::memcmp(block + 0x45, "ATC", 3) == 0;
}

void LuFreeGpsRingBuffer::decode(const uchar *block, qint64 length, std::vector<LuTrackFix> &fixes)
{
    qint64 last = 0;
    bool foundNew = false;
    for (qint64 at = RecordsFrom; at + RecordBytes < length; at += RecordBytes) {
        uchar r[RecordBytes];
        std::memcpy(r, block + at, RecordBytes);
        const uchar key1 = r[0x14], key2 = r[0x1c];
        for (int i = 0x00; i <= 0x14; ++i)
            r[i] ^= key1;
        for (int i = 0x18; i <= 0x1b; ++i)
            r[i] ^= key1;
        r[0x1c] ^= key2;
        for (int i = 0x20; i <= 0x32; ++i)
            r[i] ^= key2;
        // The hour is stored minus one: a stored 9 gives 10, and a stored 255 wraps to 0.
        int now[6] = {(r[0x0d] + 1) & 0xff, r[0x0e], r[0x0f], LuBytes::le16(r + 0x2c), r[0x2e], r[0x2f]};
        bool valid = true;
        for (int i = 0; i < 6; ++i)
            valid = valid && now[i] <= Limits[i];
        if (!valid)
            continue; // and no skip to the record taken last
        bool taken = false, endBlock = false;
        for (int i : Order) {
            // The first field that differs decides. An older record ends the block only once a
            // newer one has been taken in it; before that it is just skipped.
            if (now[i] < m_then[i]) {
                endBlock = foundNew;
                break;
            }
            if (now[i] == m_then[i])
                continue;
            std::memcpy(m_then, now, sizeof m_then);
            taken = true;
            break;
        }
        if (endBlock)
            break;
        if (taken) {
            last = at;
            foundNew = true;
            m_recent = 0;
            if (isClockTime(now)) {
                LuTrackFix f;
                f.status = 'A';
                f.setTime(now[3], now[4], now[5], now[0], now[1], now[2]);
                f.setLatitude(qint32(LuBytes::le32(r + 0x10)) / 1e7);
                f.setLongitude(qint32(LuBytes::le32(r + 0x18)) / 1e7);
                // The speed is in centimetres per second: 1000 gives 10 m/s, about 19.44 knots.
                f.speedKnots = qint32(LuBytes::le32(r + 0x20)) / 100.0 * KnotsPerMetrePerSecond;
                double course = qint16(LuBytes::le16(r + 0x24)) / 100.0;
                // For example, -9000 hundredths gives -90, which becomes 270.
                if (course < 0)
                    course += 360;
                f.course = course;
                fixes.push_back(f);
            }
            continue;
        }
        // Older or the same: on to the record after the one taken last.
        if (m_recent && at < m_recent)
            at = m_recent;
    }
    // When no record was taken this stores 0, so the next block starts from RecordsFrom with no
    // jump.
    m_recent = last;
}
