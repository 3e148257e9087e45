/*
 * Implements the case-insensitive operations over the shared lower-case table. Comparing, ordering
 * and hashing therefore fold letter case the same way, which is what keeps hashNoCase consistent
 * with equalsNoCase.
 */
#include "model/cp1251_case.h"

namespace Cp1251 {

QByteArray toLower(QByteArrayView text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    char* dst = out.data();
    for (qsizetype i = 0; i < text.size(); ++i)
        dst[i] = toLower(text[i]);
    return out;
}

bool equalsNoCase(QByteArrayView a, QByteArrayView b) noexcept
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        // Equal bytes skip the table lookup; only bytes that differ are folded to lower case.
        if (a[i] != b[i] && toLower(a[i]) != toLower(b[i]))
            return false;
    }
    return true;
}

int compareNoCase(QByteArrayView a, QByteArrayView b) noexcept
{
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        // Bytes are cast to unsigned char so that values above 0x7F index the table instead of
        // going negative.
        const int ca = detail::kLower[static_cast<unsigned char>(a[i])];
        const int cb = detail::kLower[static_cast<unsigned char>(b[i])];
        if (ca != cb)
            return ca - cb;
    }
    // When one text is a prefix of the other, the shorter one sorts first: "ab" comes before
    // "abc".
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

size_t hashNoCase(QByteArrayView text, size_t seed) noexcept
{
    // FNV-1a over the lower-case bytes.
    size_t h = static_cast<size_t>(14695981039346656037ULL) ^ seed;
    for (qsizetype i = 0; i < text.size(); ++i) {
        h ^= detail::kLower[static_cast<unsigned char>(text[i])];
        h *= static_cast<size_t>(1099511628211ULL);
    }
    return h;
}

} // namespace Cp1251
