// The set-up string: "key=value" items read left to right.
#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "eventlog/event_log.h"

namespace riradevir {
namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

void SkipSpace(const std::string& text, std::size_t& pos) {
  while (pos < text.size() && IsSpace(text[pos])) ++pos;
}

std::string Trim(const std::string& text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsSpace(text[begin])) ++begin;
  while (end > begin && IsSpace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// One word: leading white space skipped, then everything up to the next white space.
std::string ReadWord(const std::string& text, std::size_t& pos) {
  SkipSpace(text, pos);
  const std::size_t begin = pos;
  while (pos < text.size() && !IsSpace(text[pos])) ++pos;
  return text.substr(begin, pos - begin);
}

// A decimal integer read as a stream would: the digits end it, the rest stays for the next key.
int ReadFacility(const std::string& text, std::size_t& pos) {
  SkipSpace(text, pos);
  const char* begin = text.data() + pos;
  const char* end = text.data() + text.size();
  int value = 0;
  const auto [stop, error] = std::from_chars(begin, end, value);
  if (error != std::errc{} || value < 0 || value > 7) {
    throw std::logic_error("facility value is incorrect");
  }
  pos += static_cast<std::size_t>(stop - begin);
  return value;
}

TFilterItem::Level LevelOfLetter(char letter) {
  switch (letter) {
    case 'A':
      return TFilterItem::Level::All;
    case 'D':
      return TFilterItem::Level::Debug;
    case 'E':
      return TFilterItem::Level::Error;
    case 'I':
      return TFilterItem::Level::Info;
    case 'W':
      return TFilterItem::Level::Warning;
    default:
      throw std::logic_error("filter parse error");
  }
}

}  // namespace

std::vector<TFilterItem> ParseLogFilter(const std::string& text) {
  std::vector<TFilterItem> items;
  std::size_t pos = 0;
  for (;;) {
    SkipSpace(text, pos);
    if (pos == text.size()) break;
    TFilterItem item;
    const char sign = text[pos++];
    if (sign != '+' && sign != '-') throw std::logic_error("filter parse error");
    item.on = sign == '+';
    SkipSpace(text, pos);
    if (pos == text.size()) throw std::logic_error("filter parse error");
    item.level = LevelOfLetter(text[pos++]);
    if (pos < text.size() && text[pos] == '(') {
      ++pos;
      std::size_t close = text.find(')', pos);
      if (close == std::string::npos) close = text.size();
      item.tag = text.substr(pos, close - pos);
      // The character after ')' separates items and is skipped whatever it is.
      pos = std::min(close + 2, text.size());
    }
    items.push_back(std::move(item));
  }
  return items;
}

TLogSetup ParseLogSetup(const std::string& text) {
  TLogSetup setup;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t equals = text.find('=', pos);
    if (equals == std::string::npos) break;
    const std::string key = Trim(text.substr(pos, equals - pos));
    pos = equals + 1;
    if (key == "dest") {
      setup.dest = ReadWord(text, pos);
    } else if (key == "addr") {
      setup.addr = ReadWord(text, pos);
    } else if (key == "facility") {
      setup.facility = ReadFacility(text, pos);
    } else if (key == "filter") {
      if (pos < text.size()) ++pos;  // the opening '['
      std::size_t close = text.find(']', pos);
      if (close == std::string::npos) close = text.size();
      const auto items = ParseLogFilter(text.substr(pos, close - pos));
      setup.filter.insert(setup.filter.end(), items.begin(), items.end());
      pos = std::min(close + 1, text.size());
    }
    // An unknown key leaves its value in place: it becomes the start of the next key.
  }
  return setup;
}

}  // namespace riradevir
