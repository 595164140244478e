#pragma once
// A command's header as the command table writes it, "SOURce#:FREQuency[:CW]": mnemonics in
// long form with the short form in capitals, '#' where a numeric suffix may follow (a channel,
// 1 when none is written), a node in brackets that may be left out. A common command is
// written "*IDN". Matched against the header a client sent.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/scpi_parser.h"

namespace riradevir::scpi {

class THeaderPattern {
 public:
  // `text` is the table's own writing; a malformed one is a programming error (std::logic_error).
  explicit THeaderPattern(std::string_view text);

  // At most two nodes take a suffix (a channel, then a stage).
  using TSuffixes = std::array<unsigned, 2>;
  // Whether `unit` names this header; `suffixes` receives the numeric suffixes of the nodes
  // marked '#', in order (1 where the client wrote none). A suffix on a node that takes none does
  // not match.
  bool Matches(const TProgramUnit& unit, TSuffixes& suffixes) const;
  // How many of its nodes take a suffix.
  std::size_t SuffixCount() const { return suffixCount_; }

  // The pattern as the table writes it, for the header listing.
  const std::string& Text() const { return text_; }
  bool Common() const { return common_; }

 private:
  struct TNode {
    std::string longForm;  // "FREQuency"
    bool takesSuffix = false;
    bool optional = false;
  };

  bool MatchFrom(const std::vector<THeaderNode>& path, std::size_t at, std::size_t node,
                 std::size_t suffixAt, TSuffixes& suffixes) const;

  std::string text_;
  bool common_ = false;
  std::size_t suffixCount_ = 0;
  std::vector<TNode> nodes_;
};

}  // namespace riradevir::scpi
