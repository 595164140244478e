// The program message reader: units, headers after the header-path rule, and the parameters
// other than numbers (server/scpi_numbers.cpp).
#include "server/scpi_parser.h"

#include <limits>
#include <string>
#include <utility>

#include "server/scpi_chars.h"
#include "server/scpi_numbers.h"

namespace riradevir::scpi {
namespace {

using detail::EndsElement;
using detail::ExpectElementEnd;
using detail::Fault;
using detail::IsDigit;
using detail::IsInvalidByte;
using detail::IsLetter;
using detail::IsSpace;
using detail::IsWordChar;
using detail::Upper;

constexpr std::size_t kMaxMnemonicLength = 12;
constexpr std::size_t kMaxCharacterDataLength = 12;
// No command tree is this deep. Without a bound, "A:A;A:A;..." would give each unit a path one
// node longer than the last: a line of n bytes, n*n/8 nodes.
constexpr std::size_t kMaxPathDepth = 16;

class TMessageReader {
 public:
  explicit TMessageReader(std::string_view message) : full_(message), body_(message) {
    if (!body_.empty() && body_.back() == '\r') body_.remove_suffix(1);
  }

  TParsedMessage Read() {
    TParsedMessage result;
    try {
      SkipSpaces();
      while (!AtEnd()) {
        if (Peek() == ';') Fault(kSyntaxError, pos_);  // an empty unit
        result.units.push_back(ReadUnit());
        if (AtEnd()) break;
        ++pos_;  // the ';' that ReadUnit stopped at; one may close the line
        SkipSpaces();
      }
    } catch (const TScpiError& error) {
      result.error = error;
    }
    return result;
  }

 private:
  // A trailing CR belongs to the terminator; a definite block may still reach into it, so
  // only blocks read from full_.
  bool AtEnd() const { return pos_ >= body_.size(); }
  char Peek() const { return body_[pos_]; }
  void SkipSpaces() {
    while (!AtEnd() && IsSpace(Peek())) ++pos_;
  }

  // Faults at pos_ with `code`, unless the byte there belongs nowhere.
  [[noreturn]] void Unexpected(int code) const {
    Fault(!AtEnd() && IsInvalidByte(Peek()) ? kInvalidCharacter : code, pos_);
  }

  // Stops at the unit's ';' or at the end of the message.
  TProgramUnit ReadUnit() {
    TProgramUnit unit;
    ReadHeader(unit);
    if (AtEnd() || Peek() == ';') return unit;
    if (Peek() == ',') Fault(kInvalidSeparator, pos_);
    if (!IsSpace(Peek())) Unexpected(kSyntaxError);
    SkipSpaces();
    if (AtEnd() || Peek() == ';') return unit;
    while (true) {
      unit.parameters.push_back(ReadParameter());
      SkipSpaces();
      if (AtEnd() || Peek() == ';') return unit;
      if (Peek() != ',') Unexpected(kInvalidSeparator);
      ++pos_;
      SkipSpaces();
    }
  }

  void ReadHeader(TProgramUnit& unit) {
    if (Peek() == '*') {
      ++pos_;
      unit.common = true;
      unit.path = {THeaderNode{ReadMnemonic(), std::nullopt}};
    } else {
      const bool fromRoot = Peek() == ':';
      if (fromRoot) ++pos_;
      unit.path = fromRoot ? std::vector<THeaderNode>{} : base_;
      const std::size_t start = pos_;
      unit.path.push_back(ReadNode());
      while (!AtEnd() && Peek() == ':') {
        ++pos_;
        unit.path.push_back(ReadNode());
      }
      if (unit.path.size() > kMaxPathDepth) Fault(kUndefinedHeader, start);
      // The next unit without a leading ':' continues beside this one's last node.
      base_.assign(unit.path.begin(), unit.path.end() - 1);
    }
    if (!AtEnd() && Peek() == '?') {
      unit.query = true;
      ++pos_;
    }
  }

  // A mnemonic as written, upper-cased.
  std::string ReadMnemonic() {
    if (AtEnd() || !IsLetter(Peek())) Unexpected(kSyntaxError);
    const std::size_t start = pos_;
    std::string mnemonic;
    for (; !AtEnd() && IsWordChar(Peek()); ++pos_) mnemonic += Upper(Peek());
    if (mnemonic.size() > kMaxMnemonicLength) Fault(kProgramMnemonicTooLong, start);
    return mnemonic;
  }

  // A mnemonic whose trailing digits are its numeric suffix ("SOUR2").
  THeaderNode ReadNode() {
    const std::size_t start = pos_;
    THeaderNode node{ReadMnemonic(), std::nullopt};
    std::size_t digits = node.mnemonic.size();
    while (IsDigit(node.mnemonic[digits - 1])) --digits;  // the first byte is a letter
    if (digits == node.mnemonic.size()) return node;
    unsigned long long suffix = 0;
    for (std::size_t i = digits; i < node.mnemonic.size(); ++i) {
      suffix = suffix * 10 + static_cast<unsigned>(node.mnemonic[i] - '0');
      if (suffix > std::numeric_limits<unsigned>::max()) {
        Fault(kHeaderSuffixOutOfRange, start + digits);
      }
    }
    node.suffix = static_cast<unsigned>(suffix);
    node.mnemonic.resize(digits);
    return node;
  }

  TParameter ReadParameter() {
    if (AtEnd()) Fault(kMissingParameter, pos_);
    const char c = Peek();
    if (c == '+' || c == '-' || c == '.' || IsDigit(c))
      return detail::ReadDecimalNumber(body_, pos_);
    if (IsLetter(c)) return ReadCharacterData();
    if (c == '"' || c == '\'') return ReadString();
    if (c == '#') return ReadHashElement();
    if (c == ',' || c == ';') Fault(kMissingParameter, pos_);
    Unexpected(kSyntaxError);
  }

  TParameter ReadCharacterData() {
    const std::size_t start = pos_;
    while (!AtEnd() && IsWordChar(Peek())) ++pos_;
    if (pos_ - start > kMaxCharacterDataLength) Fault(kCharacterDataTooLong, start);
    ExpectElementEnd(body_, pos_, kInvalidCharacterData);
    TParameter parameter;
    parameter.kind = TParameter::TKind::kCharacter;
    parameter.text = body_.substr(start, pos_ - start);
    return parameter;
  }

  // Any byte may stand inside the quotes; a doubled quote is one quote.
  TParameter ReadString() {
    const std::size_t start = pos_;
    const char quote = Peek();
    TParameter parameter;
    parameter.kind = TParameter::TKind::kString;
    for (++pos_;; ++pos_) {
      if (AtEnd()) Fault(kInvalidStringData, start);
      if (Peek() != quote) {
        parameter.text += Peek();
      } else if (pos_ + 1 < body_.size() && body_[pos_ + 1] == quote) {
        parameter.text += quote;
        ++pos_;
      } else {
        ++pos_;
        return parameter;
      }
    }
  }

  // '#' starts a block or a non-decimal number.
  TParameter ReadHashElement() {
    const std::size_t start = pos_;
    const char kind = pos_ + 1 < body_.size() ? Upper(body_[pos_ + 1]) : '\0';
    if (kind == 'H' || kind == 'Q' || kind == 'B') return detail::ReadNonDecimalNumber(body_, pos_);
    TParameter parameter;
    parameter.kind = TParameter::TKind::kBlock;
    if (kind == '0') {  // indefinite: the rest of the message
      parameter.text = body_.substr(pos_ + 2);
      pos_ = body_.size();
      return parameter;
    }
    if (kind < '1' || kind > '9') Fault(kInvalidBlockData, start);
    const std::size_t lengthDigits = static_cast<std::size_t>(kind - '0');
    const std::size_t data = pos_ + 2 + lengthDigits;
    if (data > full_.size()) Fault(kInvalidBlockData, start);
    std::size_t length = 0;
    for (std::size_t i = pos_ + 2; i < data; ++i) {
      if (!IsDigit(full_[i])) Fault(kInvalidBlockData, start);
      length = length * 10 + static_cast<std::size_t>(full_[i] - '0');
    }
    if (length > full_.size() - data) Fault(kInvalidBlockData, start);
    parameter.text = full_.substr(data, length);
    pos_ = data + length;
    return parameter;
  }

  std::string_view full_;
  std::string_view body_;
  std::size_t pos_ = 0;
  std::vector<THeaderNode> base_;  // where a header without ':' or '*' starts
};

}  // namespace

TParsedMessage ParseMessage(std::string_view message) {
  return TMessageReader(message).Read();
}

bool MatchesMnemonic(std::string_view written, std::string_view longForm) {
  std::string shortUpper;
  std::string longUpper;
  for (const char c : longForm) {
    if (!(c >= 'a' && c <= 'z')) shortUpper += c;
    longUpper += Upper(c);
  }
  return !written.empty() && (written == shortUpper || written == longUpper);
}

}  // namespace riradevir::scpi
