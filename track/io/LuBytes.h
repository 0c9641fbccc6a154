/*
 * Builds integers from byte arrays by shifting each byte into place, whatever the host's byte
 * order; the float readers copy the assembled bits into the floating type with memcpy.
 */
#pragma once

#include <QtGlobal>

#include <cstring>

// Byte-order helpers for the decoders: box structures are big-endian, the
// fix records little-endian.
namespace LuBytes {
inline quint32 be32(const uchar *p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}
inline quint16 be16(const uchar *p)
{
    // The bytes promote to int before shifting, so p[0] << 8 keeps its bits until the cast to 16
    // bits.
    return quint16((p[0] << 8) | p[1]);
}
inline quint64 be64(const uchar *p)
{
    return (quint64(be32(p)) << 32) | be32(p + 4);
}
inline quint16 le16(const uchar *p)
{
    return quint16(p[0] | (p[1] << 8));
}
inline qint32 le32(const uchar *p)
{
    return qint32(quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24));
}
inline quint64 le64(const uchar *p)
{
    // The low word goes through quint32 first so that le32's signed result cannot sign-extend into
    // the high half.
    return quint64(quint32(le32(p))) | (quint64(quint32(le32(p + 4))) << 32);
}
inline double leDouble(const uchar *p)
{
    const quint64 bits = le64(p);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}
inline float leFloat(const uchar *p)
{
    const quint32 bits = quint32(le32(p));
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}
} // namespace LuBytes
