// Configuration files on disk: saving replaces the old file only with a complete new one.
#include <cerrno>
#include <exception>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "logic/config_file.h"
#include "logic/file_replace.h"
#include "logic/mode_checks.h"
#include "logic/value_rules.h"

namespace riradevir {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const char* message, const fs::path& path, int error) {
  throw TUserError(FileFailure(message, path, error));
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
  // The blocks are read whole before any is handed over, so that a value refused in the last
  // one leaves every receiver uncalled; a file that ends early still hands over the blocks
  // before its end, then fails.
  std::vector<std::function<void()>> blocks;
  TConfigurationHandlers collect;
  collect.comment = [&](const std::string& comment) {
    if (handlers.comment) blocks.push_back([&, comment] { handlers.comment(comment); });
  };
  collect.options = [&](const TBoardSettings& options) {
    if (handlers.options) blocks.push_back([&, options] { handlers.options(options); });
  };
  collect.channel = [&](int channel, const TChannelConfiguration& block) {
    try {
      CheckStoredChannel(block, channel);
    } catch (const TValueRangeError& e) {
      throw TValueRangeError(
          {kConfigValueMessage, false, {TMessageText::Literal(path.string()), e.Message()}});
    }
    if (handlers.channel)
      blocks.push_back([&, channel, block] { handlers.channel(channel, block); });
  };
  std::exception_ptr cut;
  try {
    ReadConfiguration(reader, collect);
  } catch (const TValueRangeError&) {
    throw;
  } catch (const std::exception&) {
    cut = std::current_exception();
  }
  for (const auto& hand : blocks) hand();
  if (cut) std::rethrow_exception(cut);
}

TConfiguration ReadConfigurationFile(const fs::path& path) {
  TConfiguration config;
  LoadConfigurationFile(path, {[&](const std::string& comment) { config.comment = comment; },
                               [&](const TBoardSettings& options) { config.options = options; },
                               [&](int channel, const TChannelConfiguration& block) {
                                 config.channels[static_cast<std::size_t>(channel)] = block;
                               }});
  return config;
}

}  // namespace riradevir
