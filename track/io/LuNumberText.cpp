/*
 * Parses numbers from byte ranges that need not end in NUL by copying them into a std::string for
 * strtod or strtoll. For doubles, the text is first checked against a strict decimal grammar, so
 * strtod's wider input (hex, "infinity", trailing junk) never reaches the result. For integers, a
 * leading digit is required and only white space may follow. toInt narrows toLongLong's result to
 * int.
 */
#include "LuNumberText.h"

#include "LuCLocale.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool equals(const char *text, size_t size, const char *word)
{
    return std::strlen(word) == size && std::memcmp(text, word, size) == 0;
}

// The grammar of a decimal number, whole (no junk after it).
bool decimal(const char *p, size_t n)
{
    size_t i = 0;
    if (i < n && (p[i] == '+' || p[i] == '-'))
        ++i;
    size_t digits = 0;
    while (i < n && isDigit(p[i]))
        ++i, ++digits;
    if (i < n && p[i] == '.') {
        ++i;
        while (i < n && isDigit(p[i]))
            ++i, ++digits;
    }
    // At least one digit before or after the point: "." and "+" alone fail, while "5." and ".5"
    // pass.
    if (digits == 0)
        return false;
    if (i < n && (p[i] == 'e' || p[i] == 'E')) {
        size_t j = i + 1;
        if (j < n && (p[j] == '+' || p[j] == '-'))
            ++j;
        size_t exponent = 0;
        while (j < n && isDigit(p[j]))
            ++j, ++exponent;
        // "1e" or "1e+" keeps its mantissa only when junk may follow; here none may.
        if (exponent == 0)
            return false;
        i = j;
    }
    return i == n;
}
}

double LuNumberText::toDouble(const char *text, size_t size, bool *ok)
{
    if (ok)
        *ok = false;
    if (size == 0)
        return 0;
    while (size && isSpace(*text))
        ++text, --size;
    while (size && isSpace(text[size - 1]))
        --size;
    if (size == 0) {
        // White space alone reads as 0, as Qt's double conversion has it.
        if (ok)
            *ok = true;
        return 0;
    }
    // Only these exact lowercase spellings are accepted; anything else, like "NaN" or "infinity",
    // then fails decimal() below.
    if (equals(text, size, "nan")) {
        if (ok)
            *ok = true;
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (equals(text, size, "inf") || equals(text, size, "+inf") || equals(text, size, "-inf")) {
        if (ok)
            *ok = true;
        return text[0] == '-' ? -HUGE_VAL : HUGE_VAL;
    }
    if (!decimal(text, size))
        return 0;
    const std::string whole(text, size);
    LuCLocale cLocale;
    const double d = std::strtod(whole.c_str(), nullptr);
    if (std::isinf(d))
        return d; // overflow: not ok
    // strtod gives 0 on underflow as well as for a true zero: "1e-400" has a nonzero digit before
    // its exponent and fails, while "0.0e-400" passes as 0.
    if (d == 0) {
        // A nonzero digit before the exponent: the number underflowed.
        for (char c : whole) {
            if (c == 'e' || c == 'E')
                break;
            if (c >= '1' && c <= '9')
                return 0;
        }
    }
    if (ok)
        *ok = true;
    return d;
}

long long LuNumberText::toLongLong(const char *text, size_t size, bool *ok)
{
    if (ok)
        *ok = false;
    // strnlen stops at the first NUL within size, so the bytes "12", NUL, "junk" read as 12.
    const std::string whole(text, ::strnlen(text, size));
    const char *p = whole.c_str();
    while (isSpace(*p))
        ++p;
    const char *digits = p + (*p == '+' || *p == '-');
    // Without this test, blank text would pass: strtoll would consume nothing, the trailing-space
    // loop would reach the NUL, and 0 would come back ok.
    if (!isDigit(*digits))
        return 0;
    char *end = nullptr;
    // errno is cleared first because strtoll sets it only on failure; "9223372036854775808" then
    // fails instead of coming back clamped.
    errno = 0;
    const long long v = std::strtoll(p, &end, 10);
    if (errno == ERANGE)
        return 0;
    while (isSpace(*end))
        ++end;
    if (*end)
        return 0;
    if (ok)
        *ok = true;
    return v;
}

int LuNumberText::toInt(const char *text, size_t size, bool *ok)
{
    bool fine = false;
    const long long v = toLongLong(text, size, &fine);
    // A value that parses as a long long but lies outside int, like "3000000000", fails here with
    // 0.
    fine = fine && v >= INT_MIN && v <= INT_MAX;
    if (ok)
        *ok = fine;
    return fine ? int(v) : 0;
}
