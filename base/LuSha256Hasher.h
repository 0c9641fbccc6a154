#pragma once

#include <QByteArray>

struct evp_md_ctx_st;

// SHA-256 fed piece by piece, for a job that hashes bytes as they pass (a
// copy hashes what it reads while writing it). The digest is OpenSSL's,
// which uses the processor's SHA instructions where there are any: several
// times the speed of a portable implementation, so that hashing a card keeps
// pace with its disk.
class LuSha256Hasher
{
public:
    LuSha256Hasher();
    ~LuSha256Hasher();
    LuSha256Hasher(const LuSha256Hasher &) = delete;
    LuSha256Hasher &operator=(const LuSha256Hasher &) = delete;

    void addData(const char *data, qint64 size);
    void addData(const QByteArray &bytes) { addData(bytes.constData(), bytes.size()); }
    // 64 lower-case hex digits of what was added since the start or the last
    // reset(); starts over afterwards.
    QByteArray hexResult();
    void reset();

private:
    evp_md_ctx_st *m_context;
};
