// Configuration files on disk: saving replaces the old file only with a complete new one.
#include <cerrno>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "logic/config_file.h"
#include "logic/file_replace.h"
#include "logic/mode_checks.h"
#include "logic/value_rules.h"

namespace riradevir {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const char* message, const fs::path& path, int error) {
  throw std::logic_error(std::string(message) + "\n" + path.string() + ": " +
                         std::generic_category().message(error));
}

}  // namespace

void SaveConfigurationFile(const fs::path& path, const TConfiguration& config) {
  const std::vector<std::uint8_t> bytes = WriteConfiguration(config);
  ReplaceFile(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()},
              kConfigSaveMessage);
}

void LoadConfigurationFile(const fs::path& path, const TConfigurationHandlers& handlers) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec) Fail(kConfigOpenMessage, path, ec.value());
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(kConfigOpenMessage, path, errno);
  TArchiveReader reader(in, size);
  TConfigurationHandlers checked = handlers;
  checked.channel = [&handlers](int channel, const TChannelConfiguration& block) {
    CheckStoredChannel(block, channel);
    if (handlers.channel) handlers.channel(channel, block);
  };
  try {
    ReadConfiguration(reader, checked);
  } catch (const TValueRangeError& e) {
    throw TValueRangeError(
        {kConfigValueMessage, false, {TMessageText::Literal(path.string()), e.Message()}});
  }
}

}  // namespace riradevir
