/*
 * Recognises gzip data by its first two bytes and inflates gzip or zlib streams. inflate feeds the
 * whole input to zlib and collects the output 64 KiB at a time. It gives up when the output would
 * pass the limit, when zlib reports an error, or when input runs out before the stream's end.
 * Bytes come back only for a stream inflated to its end.
 */
#include "LuGzip.h"

#include <zlib.h>

namespace LuGzip {

bool isGzip(const QByteArray &data)
{
    // Fewer than two bytes is never gzip; otherwise the first two must be 0x1f and 0x8b.
    return data.size() >= 2 && quint8(data[0]) == 0x1f && quint8(data[1]) == 0x8b;
}

std::optional<QByteArray> inflate(const QByteArray &data, qint64 limit)
{
    // Zero-initialised, so zlib uses its default allocators.
    z_stream stream{};
    // 32 + 15: gzip or zlib header, detected from the stream.
    if (inflateInit2(&stream, 32 + 15) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    QByteArray out;
    char chunk[64 * 1024];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(chunk);
        stream.avail_out = sizeof chunk;
        status = ::inflate(&stream, Z_NO_FLUSH);
        // Any other zlib status stops the loop and, not being the stream's end, gives nothing.
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        const qint64 produced = qint64(sizeof chunk) - stream.avail_out;
        // Checked before appending, so nothing past the limit is kept: with 10 KiB left under the
        // limit, a 64 KiB chunk refuses the stream.
        if (out.size() + produced > limit) {
            status = Z_MEM_ERROR;
            break;
        }
        out.append(chunk, int(produced));
        // No output, no input left and the stream not ended: it is cut short.
        if (status == Z_OK && produced == 0 && stream.avail_in == 0) {
            status = Z_DATA_ERROR; // the stream stops before its end
            break;
        }
    }
    // Frees zlib's state on every path after a successful init.
    inflateEnd(&stream);
    if (status != Z_STREAM_END)
        return std::nullopt;
    return out;
}

} // namespace LuGzip
