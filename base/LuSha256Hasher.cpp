/*
 * Owns one OpenSSL digest context for the object's lifetime. The constructor creates the context
 * and sets it up for SHA-256. hexResult finishes the digest and sets the context up again at once,
 * so the same object can hash the next input. A failure to create or set up the context aborts the
 * process.
 */
#include "LuSha256Hasher.h"

#include <openssl/evp.h>

#include <cstdlib>

LuSha256Hasher::LuSha256Hasher()
    : m_context(EVP_MD_CTX_new())
{
    // Out of memory or a library without SHA-256: nothing sensible can follow.
    if (!m_context)
        std::abort();
    reset();
}

LuSha256Hasher::~LuSha256Hasher()
{
    EVP_MD_CTX_free(m_context);
}

void LuSha256Hasher::reset()
{
    if (EVP_DigestInit_ex(m_context, EVP_sha256(), nullptr) != 1)
        std::abort();
}

void LuSha256Hasher::addData(const char *data, qint64 size)
{
    // A size of zero or less adds nothing, so an empty QByteArray leaves the digest unchanged.
    if (size > 0)
        EVP_DigestUpdate(m_context, data, size_t(size));
}

QByteArray LuSha256Hasher::hexResult()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(m_context, digest, &length);
    // A finished context takes no more data, so it is set up again here before the next addData.
    reset();
    // For SHA-256 the length is 32 bytes, which toHex turns into 64 hex digits.
    return QByteArray(reinterpret_cast<const char *>(digest), int(length)).toHex();
}
