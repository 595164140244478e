#pragma once
// SCPI program messages as instruments read them (IEEE 488.2 and SCPI-1999): a line split into
// program message units, each a header (common "*IDN?" or a path of mnemonics with optional
// numeric suffixes, after SCPI's header-path rule) and its parameters (decimal numbers with
// suffix units and multipliers, character data, strings, arbitrary blocks).
//
// The parser knows no command: it leaves matching headers against the command table to the
// caller. It only reads; every fault is a TScpiError with the SCPI error number.

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace riradevir::scpi {

// SCPI-1999 error numbers the parser and the instrument use.
enum TScpiErrorCode : int {
  kNoError = 0,
  kCommandError = -100,
  kInvalidCharacter = -101,
  kSyntaxError = -102,
  kInvalidSeparator = -103,
  kDataTypeError = -104,
  kParameterNotAllowed = -108,
  kMissingParameter = -109,
  kProgramMnemonicTooLong = -112,
  kUndefinedHeader = -113,
  kHeaderSuffixOutOfRange = -114,
  kNumericDataError = -120,
  kInvalidCharacterInNumber = -121,
  kExponentTooLarge = -123,
  kTooManyDigits = -124,
  kSuffixError = -130,
  kInvalidSuffix = -131,
  kSuffixTooLong = -134,
  kSuffixNotAllowed = -138,
  kCharacterDataError = -140,
  kInvalidCharacterData = -141,
  kCharacterDataTooLong = -144,
  kStringDataError = -150,
  kInvalidStringData = -151,
  kBlockDataError = -160,
  kInvalidBlockData = -161,
  kExecutionError = -200,
  kSettingsConflict = -221,
  kDataOutOfRange = -222,
  kTooMuchData = -223,
  kIllegalParameterValue = -224,
  kHardwareMissing = -241,
  kSystemError = -310,
  kQueueOverflow = -350,
  kQueryError = -400,
  kQueryInterrupted = -410,
  kQueryUnterminated = -420,
};

// The standard text of an error number ("Undefined header"); "Unknown error" for others.
const char* ScpiErrorText(int code);

class TScpiError : public std::runtime_error {
 public:
  // `detail`, when given, follows the standard text after "; " as SCPI allows.
  explicit TScpiError(int code, const std::string& detail = {});
  int Code() const noexcept { return code_; }

 private:
  int code_;
};

struct TParameter {
  enum class TKind { kNumber, kCharacter, kString, kBlock };
  TKind kind = TKind::kNumber;
  // kNumber: the value in base units once the multiplier is applied (10 MHZ -> 1e7; 250 US ->
  // 2.5e-4); a level in dB or percent is left as written (-6 DB -> -6).
  double number = 0;
  // kNumber: the unit without its multiplier, upper case ("HZ", "S", "DEG", "RAD", "DB", "PCT",
  // "V"); empty without a suffix.
  std::string unit;
  // kCharacter: as written (its case kept); kString: the contents, doubled quotes undone;
  // kBlock: the bytes.
  std::string text;
};

struct THeaderNode {
  std::string mnemonic;            // upper case, as written ("SOUR" or "SOURCE")
  std::optional<unsigned> suffix;  // "SOURce2" -> 2
};

struct TProgramUnit {
  bool common = false;            // "*IDN?": path holds the one node "IDN"
  std::vector<THeaderNode> path;  // from the root, after the header-path rule
  bool query = false;
  std::vector<TParameter> parameters;
};

// What a line holds: the units read before a fault, and the fault. The units before it are
// carried out (IEEE 488.2: a fault ends the message where it stands).
struct TParsedMessage {
  std::vector<TProgramUnit> units;
  std::optional<TScpiError> error;
};

// One program message: a line without its newline (a CR before it is part of the terminator
// and is ignored). Units are separated by ';'; a unit whose header does not begin with ':' or
// '*' continues the path of the unit before it without that unit's last node.
TParsedMessage ParseMessage(std::string_view message);

// Where the program message that starts `buffer` ends: the index just past its newline, skipping
// newlines inside quoted strings and the bytes of definite-length blocks. nullopt while the
// message is not complete yet. Throws TScpiError(kInvalidBlockData) for a block header that
// cannot be read.
std::optional<std::size_t> MessageEnd(std::string_view buffer);

// Mnemonic matching: `written` (upper case, as THeaderNode holds it) names the node whose long
// form is `longForm` ("FREQuency": the capitals are the short form), as its short or its long
// form.
bool MatchesMnemonic(std::string_view written, std::string_view longForm);

}  // namespace riradevir::scpi
