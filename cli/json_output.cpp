/*
 * Serialises JSON on one line, replacing invalid UTF-8 rather than throwing.
 */
#include "cli/json_output.h"

namespace riradevir::cli {

std::string JsonText(const TJson& json) {
  return json.dump(-1, ' ', false, TJson::error_handler_t::replace);
}

void WriteJsonLine(std::ostream& out, const TJson& json) {
  out << JsonText(json) << "\n";
}

}  // namespace riradevir::cli
