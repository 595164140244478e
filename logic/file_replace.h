#pragma once
// Saving a file so that it is replaced only by a complete new one: what a save that fails
// half-way (a full disk, a pulled stick) must never cost is the file saved before.

#include <filesystem>
#include <string_view>

namespace riradevir {

// Writes `bytes` to a temporary beside `path`, flushes it to the disk and renames it over
// `path`, keeping the old file's permissions. A link stays a link: the file it points to is
// the one replaced (or created). On failure the old file is as it was and a std::logic_error
// is thrown: `message`, a line end, the path and the system's reason.
void ReplaceFile(const std::filesystem::path& path, std::string_view bytes,
                 std::string_view message);

}  // namespace riradevir
