/*
 * Checks the text helpers of the model by example: case raising, cutting, line splitting,
 * extension stripping, binary text to and from integers, and numeric names. Every ParseNumericName
 * case must also agree with IsNumericName.
 */
#include "model/Text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vx {
namespace {

TEST(UpperAscii, OnlyAsciiLettersChange) {
  EXPECT_EQ(UpperAscii("lg1_a.b"), "LG1_A.B");
  // Only the final "z" is raised; the four escaped bytes before it pass through unchanged.
  EXPECT_EQ(UpperAscii("\xE4\xF6\xFC\xDF"
                       "z"),
            "\xE4\xF6\xFC\xDF"
            "Z");
  EXPECT_EQ(UpperAscii(""), "");
}

TEST(Cut, KeepsTheFirstCharacters) {
  EXPECT_EQ(Cut("ABCDEF", 3), "ABC");
  EXPECT_EQ(Cut("AB", 3), "AB");
  EXPECT_EQ(Cut("", 0), "");
  // NormName both raises the case and cuts, here 40 characters down to 32.
  EXPECT_EQ(NormName(std::string(40, 'x')), std::string(32, 'X'));
}

TEST(SplitLines, EndsOfEitherKind) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(SplitLines(""), Lines{});
  EXPECT_EQ(SplitLines("A\r\nB\nC"), (Lines{"A", "B", "C"}));
  // A trailing line end adds no empty last line.
  EXPECT_EQ(SplitLines("A\r\n"), Lines{"A"});
  // In "\r\r\n" only the "\r" right before "\n" belongs to the end, so the first stays in the line
  // "A\r"; the two leading ends give two empty lines.
  EXPECT_EQ(SplitLines("\n\r\nA\r\r\n"), (Lines{"", "", "A\r"}));
  // A lone "\r" is no line end.
  EXPECT_EQ(SplitLines("A\rB"), Lines{"A\rB"});
}

struct StripCase {
  const char* in;
  const char* out;
};

// Only the last path component loses its extension, with either slash as separator; a trailing dot
// alone is removed too.
TEST(StripExtension, Cases) {
  const std::vector<StripCase> cases = {
      {"NONAME.ASM", "NONAME"},
      {"C:\\PROJ\\MAIN.PIC", "C:\\PROJ\\MAIN"},
      {"/home/user/main.asm", "/home/user/main"},
      {"ARCHIVE.TAR.GZ", "ARCHIVE.TAR"},
      // A folder carrying the same extension stays whole.
      {"/a/X.ASM/Y.ASM", "/a/X.ASM/Y"},
      {"C:\\X.ASM\\Y.ASM", "C:\\X.ASM\\Y"},
      {"C:\\X.ASM/Y.ASM", "C:\\X.ASM/Y"},
      // The extension text elsewhere in the name is left alone.
      {"/p/A.ASMX.ASM", "/p/A.ASMX"},
      // Dots only in folders: no extension.
      {"/home/j.doe/file", "/home/j.doe/file"},
      {"C:\\J.DOE\\FILE", "C:\\J.DOE\\FILE"},
      {"NONAME", "NONAME"},
      {"", ""},
      {"FILE.", "FILE"},
  };
  for (const auto& c : cases) EXPECT_EQ(StripExtension(c.in), c.out) << c.in;
}

struct BinCase {
  const char* text;
  int value;
};

// Every character is one bit position and only '1' sets it: "1%01" reads as 1001 = 9, "%101" as
// 0101 = 5, and "abc1" as 0001 = 1.
TEST(BinStrToInt, Cases) {
  const std::vector<BinCase> cases = {
      {"101", 5},  {"%101", 5},       {"1%01", 9}, {"", 0},           {"0", 0},
      {"1", 1},    {"11111111", 255}, {"1 0", 4},  {"10000000", 128}, {"1111111111111111", 65535},
      {"abc1", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(BinStrToInt(c.text), c.value) << c.text;
}

TEST(BinStrToInt, LongTextsDoNotOverflow) {
  // 33 positions: the leading "1" falls off the 32-bit value.
  EXPECT_EQ(BinStrToInt("1" + std::string(32, '0')), 0);
  // With 32 positions the leading "1" lands in the sign bit.
  EXPECT_EQ(BinStrToInt("1" + std::string(31, '0')), static_cast<int>(0x80000000u));
}

TEST(IntToBinStr, Cases) {
  EXPECT_EQ(IntToBinStr(5, false), "00000101");
  // Without the wide flag only the low 8 bits are written, so 256 gives eight zeros; the wide form
  // writes 16.
  EXPECT_EQ(IntToBinStr(256, false), "00000000");
  EXPECT_EQ(IntToBinStr(256, true), "0000000100000000");
  EXPECT_EQ(IntToBinStr(255, false), "11111111");
  EXPECT_EQ(IntToBinStr(0, true), "0000000000000000");
  EXPECT_EQ(IntToBinStr(-1, true), "1111111111111111");
  EXPECT_EQ(IntToBinStr(-1, false), "11111111");
  EXPECT_EQ(IntToBinStr(static_cast<std::int16_t>(0x8001), true), "1000000000000001");
}

TEST(IntToBinStr, RoundTripsThroughBinStrToInt) {
  for (int v : {0, 1, 85, 170, 255}) EXPECT_EQ(BinStrToInt(IntToBinStr(v, false)), v);
  for (int v : {0, 300, 4660, 32767}) EXPECT_EQ(BinStrToInt(IntToBinStr(v, true)), v);
}

struct NumCase {
  const char* text;
  std::optional<std::int32_t> value;
};

// Decimal with an optional sign, hex after "$", "X" or "0X" in either case, leading spaces and
// leading zeros are accepted; hex fills 32 bits and wraps, so "$FFFFFFFF" is -1.
TEST(ParseNumericName, NumericNames) {
  const std::vector<NumCase> cases = {
      {"12", 12},
      {"0", 0},
      {"$1F", 31},
      {"$1f", 31},
      {"XA", 10},
      {"xa", 10},
      {"0X1F", 31},
      {"0xff", 255},
      {"-5", -5},
      {"+5", 5},
      {"-0", 0},
      {" 7", 7},
      {"   $10", 16},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"$7FFFFFFF", 2147483647},
      {"$FFFFFFFF", -1},
      {"$00000000FF", 255},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseNumericName(c.text), c.value) << '"' << c.text << '"';
    EXPECT_TRUE(IsNumericName(c.text)) << c.text;
  }
}

// Trailing text or spaces, a sign before a hex prefix, a tab before the digits, a bare prefix or
// sign, and values outside 32 bits are all rejected.
TEST(ParseNumericName, NotNumbers) {
  for (const char* text :
       {"12A", "X",          "RB",          "",           "$",
        "0x",  "0X",         " ",           "+",          "-",
        "7 ",  "1 2",        "LG1",         "A.0",        "-$10",
        "+X1", "$1G",        "XG",          "0x1G",       "1.5",
        "\t7", "2147483648", "-2147483649", "$100000000", "99999999999999999999"}) {
    EXPECT_EQ(ParseNumericName(text), std::nullopt) << '"' << text << '"';
    EXPECT_FALSE(IsNumericName(text)) << text;
  }
}

}  // namespace
}  // namespace vx
