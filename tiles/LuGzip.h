#pragma once

#include <QByteArray>

#include <optional>

// Tiles and PMTiles directories are gzip (or zlib) streams. A damaged file
// may claim anything: the output is bounded, and a stream that does not end
// where it should is refused rather than half used.
namespace LuGzip {

// Whether `data` starts like a gzip stream.
bool isGzip(const QByteArray &data);
// The inflated bytes of a gzip or zlib stream, or nothing if it is damaged
// or would inflate past `limit` bytes.
std::optional<QByteArray> inflate(const QByteArray &data, qint64 limit);

} // namespace LuGzip
