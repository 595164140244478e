// The SCPI-1999 error texts, the ones a client reads back from SYST:ERR?.
#include <string>

#include "server/scpi_parser.h"

namespace riradevir::scpi {

// Each listed code constant maps to its fixed text; any code not listed here gets "Unknown error"
// instead of failing.
const char* ScpiErrorText(int code) {
  switch (code) {
    case kNoError:
      return "No error";
    case kCommandError:
      return "Command error";
    case kInvalidCharacter:
      return "Invalid character";
    case kSyntaxError:
      return "Syntax error";
    case kInvalidSeparator:
      return "Invalid separator";
    case kDataTypeError:
      return "Data type error";
    case kParameterNotAllowed:
      return "Parameter not allowed";
    case kMissingParameter:
      return "Missing parameter";
    case kProgramMnemonicTooLong:
      return "Program mnemonic too long";
    case kUndefinedHeader:
      return "Undefined header";
    case kHeaderSuffixOutOfRange:
      return "Header suffix out of range";
    case kNumericDataError:
      return "Numeric data error";
    case kInvalidCharacterInNumber:
      return "Invalid character in number";
    case kExponentTooLarge:
      return "Exponent too large";
    case kTooManyDigits:
      return "Too many digits";
    case kSuffixError:
      return "Suffix error";
    case kInvalidSuffix:
      return "Invalid suffix";
    case kSuffixTooLong:
      return "Suffix too long";
    case kSuffixNotAllowed:
      return "Suffix not allowed";
    case kCharacterDataError:
      return "Character data error";
    case kInvalidCharacterData:
      return "Invalid character data";
    case kCharacterDataTooLong:
      return "Character data too long";
    case kStringDataError:
      return "String data error";
    case kInvalidStringData:
      return "Invalid string data";
    case kBlockDataError:
      return "Block data error";
    case kInvalidBlockData:
      return "Invalid block data";
    case kExecutionError:
      return "Execution error";
    case kSettingsConflict:
      return "Settings conflict";
    case kDataOutOfRange:
      return "Data out of range";
    case kTooMuchData:
      return "Too much data";
    case kIllegalParameterValue:
      return "Illegal parameter value";
    case kHardwareMissing:
      return "Hardware missing";
    case kSystemError:
      return "System error";
    case kQueueOverflow:
      return "Queue overflow";
    case kQueryError:
      return "Query error";
    case kQueryInterrupted:
      return "Query INTERRUPTED";
    case kQueryUnterminated:
      return "Query UNTERMINATED";
  }
  return "Unknown error";
}

// The message is the code's text alone, or the text, "; " and the detail. For example,
// TScpiError(kInvalidSuffix, "KHZ") reads "Invalid suffix; KHZ". The byte fault at index 4 reads
// "Invalid character; at byte 5". code_ keeps the numeric code apart from that text.
TScpiError::TScpiError(int code, const std::string& detail)
    : std::runtime_error(detail.empty() ? std::string(ScpiErrorText(code))
                                        : std::string(ScpiErrorText(code)) + "; " + detail),
      code_(code) {}

}  // namespace riradevir::scpi
