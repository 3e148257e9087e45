#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <array>
#include <cstddef>

// Letter case in code page 1251: Latin A-Z, the Russian alphabet (Ё/ё included) and the other
// Cyrillic letters of the code page. Keys of records, settings-file sections and keys are all
// compared through these functions.
namespace Cp1251 {

namespace detail {
    constexpr std::array<unsigned char, 256> makeLowerTable()
    {
        std::array<unsigned char, 256> t {};
        for (int b = 0; b < 256; ++b)
            t[b] = static_cast<unsigned char>(b);
        for (int b = 'A'; b <= 'Z'; ++b)
            t[b] = static_cast<unsigned char>(b + 32);
        for (int b = 0xC0; b <= 0xDF; ++b) // А..Я -> а..я
            t[b] = static_cast<unsigned char>(b + 32);
        constexpr unsigned char pairs[][2] = {
            { 0x80, 0x90 },
            { 0x81, 0x83 },
            { 0x8A, 0x9A },
            { 0x8C, 0x9C },
            { 0x8D, 0x9D },
            { 0x8E, 0x9E },
            { 0x8F, 0x9F },
            { 0xA1, 0xA2 },
            { 0xA3, 0xBC },
            { 0xA5, 0xB4 },
            { 0xA8, 0xB8 },
            { 0xAA, 0xBA },
            { 0xAF, 0xBF },
            { 0xB2, 0xB3 },
            { 0xBD, 0xBE },
        };
        for (const auto& p : pairs)
            t[p[0]] = p[1];
        return t;
    }
    inline constexpr std::array<unsigned char, 256> kLower = makeLowerTable();
} // namespace detail

inline char toLower(char ch)
{
    return static_cast<char>(detail::kLower[static_cast<unsigned char>(ch)]);
}

QByteArray toLower(QByteArrayView text);

// True when both texts are equal without regard to letter case.
bool equalsNoCase(QByteArrayView a, QByteArrayView b) noexcept;

// Orders two texts by their lower-case bytes: negative, zero or positive.
int compareNoCase(QByteArrayView a, QByteArrayView b) noexcept;

// A hash that is equal for texts that equalsNoCase calls equal.
size_t hashNoCase(QByteArrayView text, size_t seed = 0) noexcept;

// A hash key that compares without regard to letter case (for QHash).
struct NoCaseKey {
    QByteArray text;
    friend bool operator==(const NoCaseKey& a, const NoCaseKey& b) noexcept
    {
        return equalsNoCase(a.text, b.text);
    }
    friend size_t qHash(const NoCaseKey& key, size_t seed = 0) noexcept { return hashNoCase(key.text, seed); }
};

} // namespace Cp1251
