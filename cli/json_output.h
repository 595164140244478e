#pragma once
// The program's JSON output, made by the JSON library: members keep the order they are added
// in, and a text that is not UTF-8 (a board's or an image's description) is written with
// replacement characters instead of failing the command.

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

namespace riradevir::cli {

using TJson = nlohmann::ordered_json;

// One JSON text, on one line.
std::string JsonText(const TJson& json);
// The text and a line end.
void WriteJsonLine(std::ostream& out, const TJson& json);

}  // namespace riradevir::cli
