#pragma once
// Qt's own warnings and messages go to the event log, under the tag "qt".

namespace riradevir {

inline constexpr const char* kQtLogTag = "qt";

// Installs the handler for the rest of the process; messages still reach Qt's previous
// handler (standard error) as well.
void InstallQtMessageLog();

}  // namespace riradevir
