#include "logic/message.h"

namespace riradevir {

std::string FormatMessage(const TMessageText& message, const TTranslate& translate) {
  if (message.literal) return message.text;
  const std::string pattern = translate ? translate(message.text) : message.text;
  std::string out;
  out.reserve(pattern.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
      const auto index = static_cast<std::size_t>(pattern[i + 1] - '1');
      if (index < message.args.size()) {
        out += FormatMessage(message.args[index], translate);
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

}  // namespace riradevir
