/*
 * Compiles a command table's header pattern into nodes and matches a client's parsed header
 * against it by backtracking. The constructor records each node's long form, whether it is
 * optional and whether it takes a '#' suffix. Matches resets every suffix to 1. MatchFrom then
 * tries to consume a path element for each node, and for an optional node it falls back to
 * skipping it. Suffixes are restored whenever a branch fails.
 */
#include "server/scpi_header.h"

#include <cctype>
#include <stdexcept>

namespace riradevir::scpi {

THeaderPattern::THeaderPattern(std::string_view text) : text_(text) {
  // "*IDN" becomes one node "IDN" with no suffix and no optional part.
  if (!text.empty() && text.front() == '*') {
    common_ = true;
    nodes_.push_back({std::string(text.substr(1)), false, false});
    return;
  }
  std::size_t at = 0;
  while (at < text.size()) {
    TNode node;
    if (text[at] == '[') {
      node.optional = true;
      ++at;
    }
    if (at < text.size() && text[at] == ':') ++at;
    const std::size_t start = at;
    while (at < text.size() && std::isalpha(static_cast<unsigned char>(text[at]))) ++at;
    node.longForm = std::string(text.substr(start, at - start));
    if (at < text.size() && text[at] == '#') {
      node.takesSuffix = true;
      // A pattern with more '#' nodes than TSuffixes has slots (two) is a logic_error.
      if (++suffixCount_ > std::tuple_size_v<TSuffixes>)
        throw std::logic_error("header pattern: " + text_);
      ++at;
    }
    if (node.optional) {
      if (at >= text.size() || text[at] != ']') throw std::logic_error("header pattern: " + text_);
      ++at;
    }
    if (node.longForm.empty()) throw std::logic_error("header pattern: " + text_);
    nodes_.push_back(std::move(node));
  }
}

bool THeaderPattern::Matches(const TProgramUnit& unit, TSuffixes& suffixes) const {
  if (unit.common != common_) return false;
  suffixes.fill(1);
  return MatchFrom(unit.path, 0, 0, 0, suffixes);
}

bool THeaderPattern::MatchFrom(const std::vector<THeaderNode>& path, std::size_t at,
                               std::size_t node, std::size_t suffixAt, TSuffixes& suffixes) const {
  if (node == nodes_.size()) return at == path.size();
  const TNode& pattern = nodes_[node];
  // The suffix slot advances even when an optional node is skipped. So "FREQ" against
  // "[SOURce#]:FREQuency" leaves slot 0 at 1.
  const std::size_t nextSuffix = pattern.takesSuffix ? suffixAt + 1 : suffixAt;
  if (at < path.size() && MatchesMnemonic(path[at].mnemonic, pattern.longForm) &&
      (pattern.takesSuffix || !path[at].suffix)) {
    const TSuffixes before = suffixes;
    if (pattern.takesSuffix) suffixes[suffixAt] = path[at].suffix.value_or(1);
    if (MatchFrom(path, at + 1, node + 1, nextSuffix, suffixes)) return true;
    suffixes = before;
  }
  return pattern.optional && MatchFrom(path, at, node + 1, nextSuffix, suffixes);
}

}  // namespace riradevir::scpi
