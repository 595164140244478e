// Where a program message ends in what a client has sent so far. One pass over the bytes: a
// newline ends the message unless a string or a definite block holds it.
#include <string>

#include "server/scpi_chars.h"
#include "server/scpi_parser.h"

namespace riradevir::scpi {

std::optional<std::size_t> MessageEnd(std::string_view buffer) {
  const std::size_t size = buffer.size();
  std::size_t i = 0;
  while (i < size) {
    const char c = buffer[i];
    if (c == '\n') return i + 1;
    if (c == '"' || c == '\'') {
      // A doubled quote closes the string and opens it again: the same end either way.
      const std::size_t close = buffer.find(c, i + 1);
      if (close == std::string_view::npos) return std::nullopt;
      i = close + 1;
      continue;
    }
    if (c == '#') {
      if (i + 1 >= size) return std::nullopt;  // the next byte may make it a block
      const char kind = buffer[i + 1];
      if (kind == '0') {
        // An indefinite block runs to the newline, whatever it holds.
        const std::size_t newline = buffer.find('\n', i + 2);
        if (newline == std::string_view::npos) return std::nullopt;
        return newline + 1;
      }
      if (kind >= '1' && kind <= '9') {
        const std::size_t data = i + 2 + static_cast<std::size_t>(kind - '0');
        std::size_t length = 0;
        for (std::size_t j = i + 2; j < data; ++j) {
          if (j >= size) return std::nullopt;
          if (!detail::IsDigit(buffer[j])) {
            throw TScpiError(kInvalidBlockData, "at byte " + std::to_string(i + 1));
          }
          length = length * 10 + static_cast<std::size_t>(buffer[j] - '0');
        }
        if (length > size - data) return std::nullopt;
        i = data + length;
        continue;
      }
    }
    ++i;
  }
  return std::nullopt;
}

}  // namespace riradevir::scpi
