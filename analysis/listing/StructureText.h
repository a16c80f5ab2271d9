#pragma once
// The texts a listing line shows, with the structure option, for a word that is not code:
// ".word 0x12345678" for data and for a jump table's entry, ".ascii \"abcd\"" for a word of
// a string (C escapes: \0 \n \" \\ and \xNN for every other byte outside 32..126).

#include <cstddef>
#include <cstdint>

namespace kelpo {

// Their colour (0x00BBGGRR, as the decoder's): teal, apart from every instruction's.
inline constexpr std::uint32_t StructureTextColor = 0x808000;

// The most characters either text takes: ".ascii \"" four "\xNN" and "\"".
inline constexpr std::size_t MaxStructureText = 8 + 4 * 4 + 1;
// Where the digits of ".word 0x12345678" start, "0x" included, and how many there are.
inline constexpr std::size_t WordValueStart = 6;
inline constexpr std::size_t WordValueLength = 10;

// Each writes its text at at and returns its length.
std::size_t WriteDataWord(char* at, std::uint32_t word);
// The bytes in memory order: the lowest first.
std::size_t WriteStringWord(char* at, std::uint32_t word);

} // namespace kelpo
