// The SCPI program message reader: units and the header-path rule, every parameter form, the
// faults with their error numbers, where a message ends in a stream, and mnemonic matching.
#include "server/scpi_parser.h"

#include <gtest/gtest.h>

#include <charconv>
#include <locale>
#include <optional>
#include <string>
#include <string_view>

namespace riradevir::scpi {
namespace {

using namespace std::literals;

// A unit as one line of text: "SOUR[2]:FREQ? 1e+07 HZ,MIN,"text",#[bytes]"; units joined by
// "; ". Numbers are printed exactly (the shortest text that reads back as the same double).
std::string Describe(const TParameter& parameter) {
  // Each parameter kind prints in its own recognisable form, so a wrong kind shows up in the text
  // as well as a wrong value.
  switch (parameter.kind) {
    case TParameter::TKind::kNumber: {
      char buffer[32];
      // to_chars without a format writes the shortest text that reads back as the same double.
      // Thirty-two bytes hold any such text: "1e+07", not "10000000".
      const auto end = std::to_chars(buffer, buffer + sizeof buffer, parameter.number).ptr;
      std::string text(buffer, end);
      return parameter.unit.empty() ? text : text + " " + parameter.unit;
    }
    case TParameter::TKind::kCharacter:
      return parameter.text;
    case TParameter::TKind::kString:
      return "\"" + parameter.text + "\"";
    case TParameter::TKind::kBlock:
      return "#[" + parameter.text + "]";
  }
  // Reached only for a kind value outside the enumerators.
  return "?";
}

std::string Describe(const TProgramUnit& unit) {
  // Mnemonics are compared as the parser stores them, in upper case with the suffix split off. For
  // example, "SOURce2" comes out as "SOURCE[2]".
  std::string text = unit.common ? "*" : "";
  for (std::size_t i = 0; i < unit.path.size(); ++i) {
    if (i > 0) text += ":";
    text += unit.path[i].mnemonic;
    if (unit.path[i].suffix) text += "[" + std::to_string(*unit.path[i].suffix) + "]";
  }
  if (unit.query) text += "?";
  for (std::size_t i = 0; i < unit.parameters.size(); ++i) {
    // One space before the first parameter and a comma before each later one, whatever spacing the
    // line used.
    text += i == 0 ? " " : ",";
    text += Describe(unit.parameters[i]);
  }
  return text;
}

std::string Describe(const TParsedMessage& message) {
  std::string text;
  for (const TProgramUnit& unit : message.units) {
    // "; " separates units, so an empty message describes as "".
    if (!text.empty()) text += "; ";
    text += Describe(unit);
  }
  return text;
}

struct ParseCase {
  std::string line;
  std::string units;  // as Describe writes them
  // Defaults to kNoError, so cases that should parse need not name an error.
  int error = kNoError;
};

void ExpectParses(const ParseCase& c) {
  SCOPED_TRACE(testing::Message() << "line: " << testing::PrintToString(c.line));
  const TParsedMessage parsed = ParseMessage(c.line);
  EXPECT_EQ(Describe(parsed), c.units);
  // A missing error is compared as kNoError, so one check covers both outcomes.
  EXPECT_EQ(parsed.error ? parsed.error->Code() : kNoError, c.error);
}

// A header may be written in short or long form, in any case, with a leading colon or surrounding
// blanks and a trailing CR.
TEST(ScpiParser, HeadersInEveryForm) {
  const ParseCase cases[] = {
      {"*IDN?", "*IDN?"},
      {"*rst", "*RST"},
      {"  *CLS  ", "*CLS"},
      {"SOURce2:FREQuency 1", "SOURCE[2]:FREQUENCY 1"},
      {"sour2:freq?", "SOUR[2]:FREQ?"},
      {":SOUR:FREQ?", "SOUR:FREQ?"},
      {"OUTP01 ON", "OUTP[1] ON"},
      {"OUTP0", "OUTP[0]"},
      {"A1B2", "A1B[2]"},
      {"CLOCK_FREQ?", "CLOCK_FREQ?"},
      {"FREQ? MAX", "FREQ? MAX"},
      {"FREQ\t1", "FREQ 1"},
      {"FREQ 1\r", "FREQ 1"},
      {"ABCDEFGHIJKL", "ABCDEFGHIJKL"},  // twelve: the longest mnemonic
      {"", ""},
      {"   ", ""},
      {"\r", ""},
  };
  for (const auto& c : cases) ExpectParses(c);
}

// A unit without ':' or '*' continues beside the last node of the compound unit before it.
TEST(ScpiParser, CompoundLinesFollowTheHeaderPathRule) {
  const ParseCase cases[] = {
      {"SOUR:FREQ 1;PHAS 2", "SOUR:FREQ 1; SOUR:PHAS 2"},
      {"SOUR:FREQ 1;:OUTP ON", "SOUR:FREQ 1; OUTP ON"},
      {"SOUR:FREQ 1;*OPC;PHAS 2", "SOUR:FREQ 1; *OPC; SOUR:PHAS 2"},
      {"*RST;FREQ 1", "*RST; FREQ 1"},
      {"FREQ 1;PHAS 2", "FREQ 1; PHAS 2"},
      {"SOUR2:FREQ:CW 1;STEP 2", "SOUR[2]:FREQ:CW 1; SOUR[2]:FREQ:STEP 2"},
      {"SOUR:FREQ 1;VOLT:AMPL 2;OFFS 3", "SOUR:FREQ 1; SOUR:VOLT:AMPL 2; SOUR:VOLT:OFFS 3"},
      {"SOUR:FREQ?;PHAS?", "SOUR:FREQ?; SOUR:PHAS?"},
      {"FREQ 1 ; PHAS 2 ;", "FREQ 1; PHAS 2"},
      {"*OPC;", "*OPC"},
  };
  for (const auto& c : cases) ExpectParses(c);
}

// Each relative "N:N" goes one node deeper than the unit before it; a bound keeps a long line
// from growing paths without end.
TEST(ScpiParser, PathsDeeperThanAnyTreeAreRefused) {
  std::string line;
  // Unit k has k+1 nodes: "N:N" has 2, and the next relative "N:N" keeps the first N and adds two
  // more, giving 3. The 16th unit would need 17 nodes.
  for (int i = 0; i < 16; ++i) line += "N:N;";
  const TParsedMessage parsed = ParseMessage(line);
  // Fifteen units are kept, the last with 16 nodes, and the 16th unit is the undefined header.
  ASSERT_EQ(parsed.units.size(), 15u);
  EXPECT_EQ(parsed.units.back().path.size(), 16u);
  ASSERT_TRUE(parsed.error);
  EXPECT_EQ(parsed.error->Code(), kUndefinedHeader);

  // An absolute header of 16 nodes is accepted and one of 17 is not, so the bound is the same
  // whichever way a path grows.
  std::string deepest = ":N";
  for (int i = 1; i < 16; ++i) deepest += ":N";
  EXPECT_FALSE(ParseMessage(deepest).error);
  EXPECT_EQ(ParseMessage(deepest + ":N").error->Code(), kUndefinedHeader);
}

// Multipliers scale the value to the base unit, and the unit is stored in canonical upper case.
TEST(ScpiParser, NumbersWithMultipliersAndUnits) {
  const ParseCase cases[] = {
      {"F 1", "F 1"},
      {"F +1.5", "F 1.5"},
      {"F -.5", "F -0.5"},
      {"F 5.", "F 5"},
      {"F 007", "F 7"},
      {"F 1e3", "F 1000"},
      {"F 1.5E+2", "F 150"},
      {"F 25E-1", "F 2.5"},
      {"F 0.000123", "F 0.000123"},
      {"F 1e-400", "F 0"},  // below the smallest double: read as zero
      {"F 1 EXHZ", "F 1e+18 HZ"},
      {"F 1PEHZ", "F 1e+15 HZ"},
      {"F 1THZ", "F 1e+12 HZ"},
      {"F 1.5 GHZ", "F 1.5e+09 HZ"},
      {"F 1MAHZ", "F 1e+06 HZ"},
      {"F 10 MHZ", "F 1e+07 HZ"},  // M before HZ is mega
      {"F 10 mHz", "F 1e+07 HZ"},
      {"F 2.5 kHz", "F 2500 HZ"},
      {"F 440HZ", "F 440 HZ"},
      {"F 1E3HZ", "F 1000 HZ"},
      {"F 2 S", "F 2 S"},
      {"F 5 MS", "F 0.005 S"},
      {"F 33 US", "F 3.3e-05 S"},
      {"F 250 US", "F 0.00025 S"},
      {"F 3 NS", "F 3e-09 S"},  // the double nearest 3e-9, which 3 * 1e-9 is not
      {"F 4 PS", "F 4e-12 S"},
      {"F 5 FS", "F 5e-15 S"},
      {"F 6 AS", "F 6e-18 S"},
      {"F 90 DEG", "F 90 DEG"},
      {"F 90 deg", "F 90 DEG"},
      {"F 1.5 RAD", "F 1.5 RAD"},
      {"F 2 MRAD", "F 0.002 RAD"},
      {"F 1 V", "F 1 V"},
      {"F 300 MV", "F 0.3 V"},
      {"F 50 OHM", "F 50 OHM"},
      {"F 2 KOHM", "F 2000 OHM"},
      {"F 1 MOHM", "F 1e+06 OHM"},  // M before OHM is mega too
      {"F -6 DB", "F -6 DB"},       // a level stays as written
      {"F 50 PCT", "F 50 PCT"},
      {"F #H1F", "F 31"},
      {"F #hff", "F 255"},
      {"F #Q17", "F 15"},
      {"F #B101", "F 5"},
      {"F 1 , 2,3", "F 1,2,3"},
      {"F " + std::string(300, '0') + "1", "F 1"},  // leading zeros are not digits that count
      {"F 0." + std::string(254, '0') + "1", "F 1e-255"},
      {"F " + std::string(255, '1'), "F 1.1111111111111111e+254"},
  };
  for (const auto& c : cases) ExpectParses(c);
}

// Character data keeps the case it was written in and may be up to twelve characters. Strings take
// either quote, with a doubled quote inside standing for one.
TEST(ScpiParser, CharacterStringAndBlockData) {
  const ParseCase cases[] = {
      {"F MIN", "F MIN"},
      {"F MAXimum", "F MAXimum"},
      {"F clock_freq", "F clock_freq"},
      {"F ON,OFF", "F ON,OFF"},
      {"F ABCDEFGHIJKL", "F ABCDEFGHIJKL"},
      {"F \"a\"\"b\"", "F \"a\"b\""},
      {"F 'it''s'", "F \"it's\""},
      {"F \"it's\"", "F \"it's\""},
      {"F ''", "F \"\""},
      {"F 'a;b,c\nd'", "F \"a;b,c\nd\""},
      {"F '\xC3\xA9\x01'", "F \"\xC3\xA9\x01\""},  // any byte inside quotes
      {"D #15ab\n;c", "D #[ab\n;c]"},
      {"D #15a'\"b;,1;E 2", "D #[a'\"b;],1; E 2"},
      {"D #210" + std::string(10, ';'), "D #[;;;;;;;;;;]"},
      {std::string("D #13a\0b", 8), "D #[a" + std::string(1, '\0') + "b]"},
      {"D #10", "D #[]"},
      {"D #12\r\r\r", "D #[\r\r]"},  // a block may end in the CR that is otherwise dropped
      {"D #0ab;\n'c", "D #[ab;\n'c]"},
      {"D #0ab\r", "D #[ab]"},
      {"D #0", "D #[]"},
      {"D 1,#0x,y", "D 1,#[x,y]"},
  };
  for (const auto& c : cases) ExpectParses(c);
}

// Every error number the reader gives, and the units read before the fault.
TEST(ScpiParser, FaultsKeepTheUnitsBeforeThem) {
  const ParseCase cases[] = {
      {"F \x80", "", kInvalidCharacter},
      {"F 1;\x01", "F 1", kInvalidCharacter},
      {std::string("F\0", 2), "", kInvalidCharacter},
      {"F 1,\xFF", "", kInvalidCharacter},
      {"F 1\x7F", "", kInvalidCharacter},
      {"F ON\n", "", kInvalidCharacter},
      {";", "", kSyntaxError},
      {"F 1;;G 2", "F 1", kSyntaxError},
      {"F 1; ;", "F 1", kSyntaxError},
      {"F:", "", kSyntaxError},
      {":", "", kSyntaxError},
      {"*", "", kSyntaxError},
      {"*1", "", kSyntaxError},
      {"1F", "", kSyntaxError},
      {"F::G", "", kSyntaxError},
      {"F-1", "", kSyntaxError},
      {"F? ?", "", kSyntaxError},
      {"F :G", "", kSyntaxError},
      {"F 1 2", "", kInvalidSeparator},
      {"F,1", "", kInvalidSeparator},
      {"F 'a'b", "", kInvalidSeparator},
      {"F ON OFF", "", kInvalidSeparator},
      {"F #12ab3", "", kInvalidSeparator},
      {"F 1,", "", kMissingParameter},
      {"F ,1", "", kMissingParameter},
      {"F 1,,2", "", kMissingParameter},
      {"F 1, ;G", "", kMissingParameter},
      {"ABCDEFGHIJKLM 1", "", kProgramMnemonicTooLong},
      {"*ABCDEFGHIJKLM", "", kProgramMnemonicTooLong},
      {"SOUR:FREQ 1;ABCDEFGHIJK12", "SOUR:FREQ 1", kProgramMnemonicTooLong},
      {"A4294967296", "", kHeaderSuffixOutOfRange},
      {"F +", "", kNumericDataError},
      {"F .", "", kNumericDataError},
      {"F -.,1", "", kNumericDataError},
      {"F #H", "", kNumericDataError},
      {"F 1.2.3", "", kInvalidCharacterInNumber},
      {"F 1E+", "", kInvalidCharacterInNumber},
      {"F 1e-x", "", kInvalidCharacterInNumber},
      {"F 1#", "", kInvalidCharacterInNumber},
      {"F -INF", "", kInvalidCharacterInNumber},
      {"F #B102", "", kInvalidCharacterInNumber},
      {"F #HFG", "", kInvalidCharacterInNumber},
      {"F 1E400", "", kExponentTooLarge},
      {"F 1E306 KHZ", "", kExponentTooLarge},  // fits alone, not with its multiplier
      {"F #B" + std::string(1100, '1'), "", kExponentTooLarge},
      {"F " + std::string(256, '1'), "", kTooManyDigits},
      {"F 1." + std::string(255, '0'), "", kTooManyDigits},
      {"F 1 XYZ", "", kInvalidSuffix},
      {"F 1 K", "", kInvalidSuffix},
      {"F 1E", "", kInvalidSuffix},
      {"F 1 KDB", "", kInvalidSuffix},
      {"F 1 MPCT", "", kInvalidSuffix},
      {"F 1 HZ2", "", kInvalidSuffix},
      {"F 1 HZ.", "", kInvalidSuffix},
      {"F 1 ABCDEFGHIJKLM", "", kSuffixTooLong},
      {"F ON$", "", kInvalidCharacterData},
      {"F MIN-1", "", kInvalidCharacterData},
      {"F ABCDEFGHIJKLM", "", kCharacterDataTooLong},
      {"F \"abc", "", kInvalidStringData},
      {"F 'a''", "", kInvalidStringData},
      {"F \"abc\r", "", kInvalidStringData},
      {"D #", "", kInvalidBlockData},
      {"D #X", "", kInvalidBlockData},
      {"D #2a", "", kInvalidBlockData},
      {"D #2", "", kInvalidBlockData},
      {"D #15ab", "", kInvalidBlockData},
      {"D #9", "", kInvalidBlockData},
      {"SOUR:FREQ 1;PHAS 2;VOLT 1 XYZ;OUTP ON", "SOUR:FREQ 1; SOUR:PHAS 2", kInvalidSuffix},
      {"*RST;F 1,2,", "*RST", kMissingParameter},
  };
  for (const auto& c : cases) ExpectParses(c);
}

// The detail names the byte where the fault is, counted from 1.
TEST(ScpiParser, FaultNamesItsByte) {
  // Bytes are counted from 1. In "F 1 XYZ" the X is byte 5, and in "D 1,#15ab" byte 5 is the '#'
  // where the short block starts.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"F 1 XYZ", "Invalid suffix; at byte 5"},
      {"F 1;;", "Syntax error; at byte 5"},
      {"F 1 2", "Invalid separator; at byte 5"},
      {"D 1,#15ab", "Invalid block data; at byte 5"},
  };
  for (const auto& [line, what] : cases) {
    SCOPED_TRACE(line);
    const TParsedMessage parsed = ParseMessage(line);
    ASSERT_TRUE(parsed.error);
    EXPECT_EQ(parsed.error->what(), what);
  }
}

// A global locale with a decimal comma, as a desktop may set; program messages keep the point.
struct DecimalComma : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

TEST(ScpiParser, NumbersDoNotFollowTheGlobalLocale) {
  // locale::global returns the previous global locale, and the new locale owns the facet allocated
  // with new.
  const std::locale saved =
      std::locale::global(std::locale(std::locale::classic(), new DecimalComma));
  const TParsedMessage parsed = ParseMessage("F 1.5 KHZ,2");
  // The locale is restored before the checks, so later tests see the classic locale again.
  std::locale::global(saved);
  EXPECT_EQ(Describe(parsed), "F 1500 HZ,2");
  EXPECT_FALSE(parsed.error);
}

struct EndCase {
  std::string buffer;
  // This is the offset just past the newline that ends the first complete message, or nullopt
  // while that newline has not arrived.
  std::optional<std::size_t> end;
  // When set, MessageEnd must throw kInvalidBlockData instead of returning.
  bool malformed = false;
};

TEST(ScpiParser, MessageEndSkipsNewlinesInStringsAndBlocks) {
  const EndCase cases[] = {
      {"", std::nullopt},
      {"*IDN?", std::nullopt},
      {"\n", 1},
      {"*IDN?\n", 6},
      {"*RST\r\n*IDN?\n", 6},
      {"A\nB\n", 2},
      {"A 'x\ny'\nB", 8},
      {"A \"x\ny\"\"\n\"\n", 11},  // a doubled quote does not end the string
      {"A \"it's\"\n", 9},
      {"A \"x\n", std::nullopt},
      {"D #15ab\ncd\n", 11},
      {"D #15ab\nc", std::nullopt},
      {"D #11'\n", 7},  // the quote is a byte of the block
      {"D #10\n", 6},
      {"D #", std::nullopt},
      {"D #1", std::nullopt},
      {"D #2", std::nullopt},
      {"D #21", std::nullopt},
      {"D #3100" + std::string(99, 'x'), std::nullopt},
      {"D #3100" + std::string(99, 'x') + "\n\n", 108},
      {"D #0ab'c\nE\n", 9},
      {"D #0ab\"", std::nullopt},
      {"D #H1F\n", 7},
      {"D #\n", 4},
      {"D #1x\n", {}, true},
      {"D #21x\n", {}, true},
      {"D #9\n", {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "buffer: " << testing::PrintToString(c.buffer));
    if (c.malformed) {
      // If MessageEnd returns or throws an unexpected type, the case fails; only TScpiError with
      // kInvalidBlockData passes.
      try {
        MessageEnd(c.buffer);
        ADD_FAILURE() << "no fault";
      } catch (const TScpiError& error) {
        EXPECT_EQ(error.Code(), kInvalidBlockData);
      }
    } else {
      EXPECT_EQ(MessageEnd(c.buffer), c.end);
    }
  }
}

// A mnemonic matches only its short form, the capital letters of the long form, or the whole long
// form. Any length between them, an empty string or extra letters do not match.
TEST(ScpiParser, MatchesShortAndLongFormsOnly) {
  const struct {
    std::string_view written;
    std::string_view longForm;
    bool matches;
  } cases[] = {
      {"FREQ", "FREQuency", true},
      {"FREQUENCY", "FREQuency", true},
      {"FRE", "FREQuency", false},
      {"FREQU", "FREQuency", false},
      {"FREQUENCYX", "FREQuency", false},
      {"SOUR", "SOURce", true},
      {"SOURCE", "SOURce", true},
      {"SOURC", "SOURce", false},
      {"CW", "CW", true},
      {"C", "CW", false},
      {"", "CW", false},
      {"VOLT", "FREQuency", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.written << " / " << c.longForm);
    EXPECT_EQ(MatchesMnemonic(c.written, c.longForm), c.matches);
  }
}

// The texts are the standard SCPI error texts; any number outside the table reads "Unknown error".
TEST(ScpiParser, ErrorTexts) {
  const std::pair<int, std::string_view> cases[] = {
      {kNoError, "No error"},
      {kCommandError, "Command error"},
      {kInvalidCharacter, "Invalid character"},
      {kSyntaxError, "Syntax error"},
      {kInvalidSeparator, "Invalid separator"},
      {kDataTypeError, "Data type error"},
      {kParameterNotAllowed, "Parameter not allowed"},
      {kMissingParameter, "Missing parameter"},
      {kProgramMnemonicTooLong, "Program mnemonic too long"},
      {kUndefinedHeader, "Undefined header"},
      {kHeaderSuffixOutOfRange, "Header suffix out of range"},
      {kNumericDataError, "Numeric data error"},
      {kInvalidCharacterInNumber, "Invalid character in number"},
      {kExponentTooLarge, "Exponent too large"},
      {kTooManyDigits, "Too many digits"},
      {kSuffixError, "Suffix error"},
      {kInvalidSuffix, "Invalid suffix"},
      {kSuffixTooLong, "Suffix too long"},
      {kSuffixNotAllowed, "Suffix not allowed"},
      {kCharacterDataError, "Character data error"},
      {kInvalidCharacterData, "Invalid character data"},
      {kCharacterDataTooLong, "Character data too long"},
      {kStringDataError, "String data error"},
      {kInvalidStringData, "Invalid string data"},
      {kBlockDataError, "Block data error"},
      {kInvalidBlockData, "Invalid block data"},
      {kExecutionError, "Execution error"},
      {kSettingsConflict, "Settings conflict"},
      {kDataOutOfRange, "Data out of range"},
      {kTooMuchData, "Too much data"},
      {kIllegalParameterValue, "Illegal parameter value"},
      {kHardwareMissing, "Hardware missing"},
      {kSystemError, "System error"},
      {kQueueOverflow, "Queue overflow"},
      {kQueryError, "Query error"},
      {kQueryInterrupted, "Query INTERRUPTED"},
      {kQueryUnterminated, "Query UNTERMINATED"},
      {-999, "Unknown error"},
  };
  for (const auto& [code, text] : cases) {
    SCOPED_TRACE(code);
    EXPECT_EQ(ScpiErrorText(code), text);
    EXPECT_EQ(TScpiError(code).what(), text);
  }
  // A detail given with the code follows the text after "; ".
  EXPECT_STREQ(TScpiError(kDataOutOfRange, "FREQ above 60 MHz").what(),
               "Data out of range; FREQ above 60 MHz");
}

}  // namespace
}  // namespace riradevir::scpi
