// fuzz-deps: server
// The SCPI message splitter and reader on any bytes. MessageEnd answers the same for the
// buffer cut at its answer and nothing short of it; the reader never throws, and every unit it
// gives (those before a fault too) is whole: written back as a canonical message it reads back
// the same, without a fault.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "server/scpi_parser.h"

namespace {

using namespace riradevir::scpi;

std::optional<std::size_t> EndOrFault(std::string_view buffer, bool& malformed) {
  malformed = false;
  try {
    return MessageEnd(buffer);
  } catch (const TScpiError& error) {
    if (error.Code() != kInvalidBlockData) std::abort();
    malformed = true;
    return std::nullopt;
  }
}

void AppendParameter(std::string& out, const TParameter& parameter) {
  switch (parameter.kind) {
    case TParameter::TKind::kNumber: {
      if (!std::isfinite(parameter.number)) std::abort();
      char buffer[32];
      out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, parameter.number).ptr);
      out += parameter.unit;
      return;
    }
    case TParameter::TKind::kCharacter:
      if (parameter.text.empty() || parameter.text.size() > 12) std::abort();
      out += parameter.text;
      return;
    case TParameter::TKind::kString:
      out += '"';
      for (const char c : parameter.text) out += c == '"' ? "\"\"" : std::string(1, c);
      out += '"';
      return;
    case TParameter::TKind::kBlock: {
      const std::string length = std::to_string(parameter.text.size());
      out += "#" + std::to_string(length.size()) + length + parameter.text;
      return;
    }
  }
  std::abort();
}

// Absolute headers throughout, so the header-path rule has nothing to add.
std::string Canonical(const TParsedMessage& message) {
  std::string out;
  for (const TProgramUnit& unit : message.units) {
    if (unit.path.empty() || (unit.common && unit.path.size() != 1)) std::abort();
    if (!out.empty()) out += ';';
    for (const THeaderNode& node : unit.path) {
      out += unit.common ? "*" : ":";
      out += node.mnemonic;
      if (node.suffix) out += std::to_string(*node.suffix);
    }
    if (unit.query) out += '?';
    for (std::size_t i = 0; i < unit.parameters.size(); ++i) {
      out += i == 0 ? ' ' : ',';
      AppendParameter(out, unit.parameters[i]);
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  bool malformed = false;
  const std::optional<std::size_t> end = EndOrFault(input, malformed);
  std::string_view line = input;
  if (end) {
    if (*end == 0 || *end > size || input[*end - 1] != '\n') std::abort();
    bool cutMalformed = false;
    if (EndOrFault(input.substr(0, *end), cutMalformed) != end || cutMalformed) std::abort();
    if (EndOrFault(input.substr(0, *end - 1), cutMalformed) || cutMalformed) std::abort();
    line = input.substr(0, *end - 1);
  }

  const TParsedMessage parsed = ParseMessage(line);
  // Only command errors (-1xx): the reader knows no command, so nothing it finds is more.
  if (parsed.error &&
      (parsed.error->Code() > kCommandError || parsed.error->Code() <= kExecutionError))
    std::abort();
  const std::string canonical = Canonical(parsed);
  const TParsedMessage again = ParseMessage(canonical);
  if (again.error || Canonical(again) != canonical) std::abort();
  return 0;
}
