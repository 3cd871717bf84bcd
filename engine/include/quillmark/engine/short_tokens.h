#pragma once

// The fast path of the number reader. Encoded text is almost all short whole
// numbers between blanks ("8385 -2967 1290 "), so the reader first cuts the
// text 64 bytes at a time into tokens (runs of bytes between white space) and
// takes each token of up to eight bytes as one machine word. A token the fast
// path cannot take is read by the full grammar in NumberScanner, which defines
// what a number is; this path must agree with it for every byte.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

namespace quillmark {

// A token of one to eight bytes as one word: its first byte in the lowest
// byte, the places past its end filled with blanks. No token holds a blank,
// so the word tells every token apart, even "12" from "12" and a NUL byte.
struct ShortToken {
    static constexpr std::uint64_t kBlanks = 0x2020202020202020u;

    std::uint64_t word = kBlanks; // all blanks: no token

    unsigned length() const;
    bool operator==(const ShortToken&) const = default;
};

// The value of a token that is a plain whole number, an optional sign and
// then only decimal digits; nothing for any other token. The one place where
// a short token is turned into a number.
std::optional<std::int64_t> plainWholeNumber(ShortToken token);

// How many bytes takeShortTokens reads from a block's start: the block of
// 64, and the word of a short token that ends at its last byte.
inline constexpr std::size_t kTokenBlockReach = 64 + 8;

// The engine's white space wherever it reads: blank, tab, LF, VT, FF, CR.
inline constexpr bool isWhiteSpace(int c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Bit i tells whether text[i] is white space (isWhiteSpace), for the 64 bytes at `text`.
std::uint64_t spaceMask(const char* text);

// Eight bytes as one word, the first byte lowest, on any byte order.
inline std::uint64_t load8(const char* text)
{
    std::uint64_t word;
    std::memcpy(&word, text, sizeof word);
    if constexpr (std::endian::native == std::endian::big) {
        std::uint64_t swapped = 0;
        for (int i = 0; i < 8; ++i, word >>= 8)
            swapped = (swapped << 8) | (word & 0xFFu);
        word = swapped;
    }
    return word;
}

struct TokenBlockEnd {
    // Where reading goes on: at the token that `take` refused or that is
    // longer than eight bytes when `stopped`; else at the token that goes on
    // past the block, or after the block (64) when there is none.
    std::size_t next;
    bool stopped;
};

// Cuts the 64-byte block at `text` (kTokenBlockReach readable bytes) into
// tokens and hands each short one, in order, to take(ShortToken), which
// returns whether it took it; the first it refuses, or the first longer
// token, ends the block. A byte at `text` that is not white space starts a
// token, so `text` must be where a read of the grammar starts.
template <typename Take> TokenBlockEnd takeShortTokens(const char* text, Take&& take)
{
    const std::uint64_t space = spaceMask(text);
    const std::uint64_t nonSpace = ~space;
    // A token starts where text follows white space (or at the block's
    // start) and ends where white space follows text. Starts and ends pair up
    // in order; a start without an end lies in a token that goes on past the
    // block.
    std::uint64_t starts = nonSpace & ((space << 1) | 1u);
    std::uint64_t ends = space & (nonSpace << 1);
    while (ends != 0) {
        const auto start = static_cast<unsigned>(std::countr_zero(starts));
        const auto length = static_cast<unsigned>(std::countr_zero(ends)) - start;
        if (length > 8)
            return {start, true};
        const std::uint64_t own = ~std::uint64_t{0} >> (64u - 8u * length);
        if (!take(ShortToken{(load8(text + start) & own) | (ShortToken::kBlanks & ~own)}))
            return {start, true};
        starts &= starts - 1;
        ends &= ends - 1;
    }
    return {starts != 0 ? static_cast<std::size_t>(std::countr_zero(starts)) : 64u, false};
}

} // namespace quillmark
