#pragma once
// The configuration file (*.ebs): the version, a comment, the board settings and, per channel,
// the profiles and the parameters of the three modes, in that order with no end marker.
//
// Reading hands over each block as soon as it is complete and checked, so that a file ending
// early leaves the blocks before the end applied; nothing of a block is handed over before the
// whole block has been read.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "logic/board_settings.h"
#include "logic/chip_ids.h"
#include "logic/config_file_archive.h"
#include "logic/mode_tasks.h"
#include "logic/ui_text.h"

namespace riradevir {

inline constexpr char kConfigVersion[] = "0.2";
inline constexpr char kConfigVersionMessage[] =
    UI_TEXT("ui",
            "Файл сохраненного профиля имеет несовместимый с этой версией программы формат.\n"
            "Возможно он был создан программой более ранней версии");
// A file of another version, or too short to hold one: what() is kConfigVersionMessage.
class TConfigVersionError : public std::logic_error {
 public:
  TConfigVersionError() : std::logic_error(kConfigVersionMessage) {}
};
inline constexpr char kConfigModulationCountMessage[] = UI_TEXT(
    "ui",
    "Файл конфигурации поврежден: число профилей модуляции больше, чем вмещает оставшаяся часть "
    "файла.");
inline constexpr char kConfigProfileNumberMessage[] =
    UI_TEXT("ui", "Файл конфигурации поврежден: номер профиля вне диапазона от 0 до 63.");
inline constexpr char kConfigOpenMessage[] = UI_TEXT("ui", "Не удалось открыть файл конфигурации.");
inline constexpr char kConfigSaveMessage[] =
    UI_TEXT("ui", "Не удалось сохранить файл конфигурации.");
// A configuration file holding a value the board cannot take: the file, then the value.
inline constexpr char kConfigValueMessage[] =
    UI_TEXT("ui", "Файл конфигурации %1 содержит недопустимое значение. %2");
// What the viewer shows for a configuration saved without a comment.
inline constexpr char kNoCommentText[] = UI_TEXT("ui", "Без комментариев");

inline constexpr int kConfigChannelCount = 2;

struct TModulationRow {
  std::int32_t profile = 0;  // 0..63
  double duration = 0.0;     // microseconds, the duration the pane holds for `profile`

  bool operator==(const TModulationRow&) const = default;
};

// One channel pane's stored data.
struct TChannelConfiguration {
  std::array<TSignalProfile, kProfileCount> profiles{};  // entry i has number i
  std::int32_t harmonicProfile = 0;                      // 0..63
  std::vector<TModulationRow> modulation;                // in row order
  TLfmTask lfm;  // `selOutputs` is not stored: read back as 0, the pane keeps its own

  bool operator==(const TChannelConfiguration&) const = default;
};

struct TConfiguration {
  std::string comment;  // UTF-8
  TBoardSettings options;
  std::array<TChannelConfiguration, kConfigChannelCount> channels{};

  bool operator==(const TConfiguration&) const = default;
};

// Receivers of the blocks, called in file order; an empty one skips its block. A receiver may
// throw to stop the reading: later blocks are then not read.
struct TConfigurationHandlers {
  std::function<void(const std::string& comment)> comment;
  std::function<void(const TBoardSettings& options)> options;
  std::function<void(int channel, const TChannelConfiguration& block)> channel;  // channel 0, 1
};

// The blocks one by one, for a pane that stores and loads its own part.
void WriteOptionsBlock(TArchiveWriter& out, const TBoardSettings& options);
TBoardSettings ReadOptionsBlock(TArchiveReader& in);
void WriteChannelBlock(TArchiveWriter& out, const TChannelConfiguration& block);
// Refuses a modulation list longer than the rest of the data (kConfigModulationCountMessage) and
// a harmonic or modulation profile number outside 0..63 (kConfigProfileNumberMessage).
TChannelConfiguration ReadChannelBlock(TArchiveReader& in);

std::vector<std::uint8_t> WriteConfiguration(const TConfiguration& config);

// Every failure is a std::logic_error. A version other than "0.2", or one that cannot be read,
// gives TConfigVersionError before any receiver is called. The values are taken as stored.
void ReadConfiguration(TArchiveReader& in, const TConfigurationHandlers& handlers);
void ReadConfiguration(std::span<const std::uint8_t> bytes, const TConfigurationHandlers& handlers);
// All blocks or an error.
TConfiguration ReadConfiguration(std::span<const std::uint8_t> bytes);

// Writes the new file beside the old one and puts it in place only once it is complete, so a
// failed save leaves the previous file as it was. Its error is kConfigSaveMessage followed by a
// line "<path>: <system reason>".
void SaveConfigurationFile(const std::filesystem::path& path, const TConfiguration& config);
// kConfigOpenMessage and a line "<path>: <system reason>" when the file cannot be opened;
// otherwise as ReadConfiguration, and a channel block holding a value that no clock makes
// possible (CheckStoredChannel) is refused before its receiver is called, as a
// TValueRangeError that names the file (kConfigValueMessage).
void LoadConfigurationFile(const std::filesystem::path& path,
                           const TConfigurationHandlers& handlers);
// Every block of the file, or the error LoadConfigurationFile gives (then nothing of it).
TConfiguration ReadConfigurationFile(const std::filesystem::path& path);

}  // namespace riradevir
