// list, info and update-firmware: the boards attached and their bootloader.
#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "logic/FirmwareInterface.h"
#include "logic/FirmwareReader.h"
#include "logic/bootloader_constants.h"
#include "logic/device_entry.h"
#include "logic/firmware_description.h"
#include "logic/firmware_devices.h"
#include "logic/io_layer.h"
#include "logic/io_wrapper.h"

namespace riradevir::cli {
namespace {

// Names a firmware step for the progress output; an enum value outside the three yields an empty
// text.
const char* StepName(TFirmwareStep step) {
  switch (step) {
    case TFirmwareStep::kErase:
      return "erase";
    case TFirmwareStep::kWrite:
      return "write";
    case TFirmwareStep::kSign:
      return "sign";
  }
  return "";
}

// A bar redrawn in place on a terminal; one line a step otherwise.
TFirmwareProgress ProgressPrinter(TSession& session) {
  // The callback holds the session by reference, so it may only be called while the session lives,
  // as during UpdateFirmware. JSON gives one object a call and plain output one line a call, while
  // the terminal bar returns the carriage and redraws.
  return
      [&session](TFirmwareStep step, std::uint32_t page, std::uint32_t done, std::uint32_t total) {
        std::ostream& out = session.out;
        if (session.json) {
          out << "{\"step\": \"" << StepName(step) << "\", \"page\": " << page
              << ", \"done\": " << done << ", \"total\": " << total << "}\n";
        } else if (session.terminal) {
          constexpr std::uint32_t kWidth = 40;
          // The bar fills in proportion to the pages done, e.g. 30 of 120 pages gives 30 * 40 /
          // 120 = 10 marks and 30 dots; with a total of zero the bar is shown full.
          const std::uint32_t filled = total == 0 ? kWidth : done * kWidth / total;
          out << "\r[" << std::string(filled, '#') << std::string(kWidth - filled, '.') << "] "
              << done << "/" << total << " pages";
          // Only the sign step ends the line, so the redrawn bar stays on one line until signing.
          if (step == TFirmwareStep::kSign) out << ", signed\n";
        } else {
          out << StepName(step) << " page " << page << " (" << done << "/" << total << ")\n";
        }
        // Flushing on each call makes progress visible while the write is still going.
        out.flush();
      };
}

// Argument storage is shared through a pointer between the option that fills it and the planning
// lambda that reads it.
struct TListArgs {
  bool bootloader = false;
};

struct TImageArgs {
  std::string path;
};

}  // namespace

void TCommandSet::AddBoardCommands(CLI::App& app) {
  {
    auto args = std::make_shared<TListArgs>();
    CLI::App* list = app.add_subcommand("list", "List the boards with their entry numbers");
    list->add_flag("--bootloader", args->bootloader,
                   "Boards in their bootloader (for a firmware update)");
    // The flag, read at planning, picks which kind of board entries are listed; the command needs
    // no link, since it only asks for the list.
    Add(list, [args] {
      const int kind = args->bootloader ? kBootloaderMode : kNormalMode;
      return TPlannedCommand{
          TLink::kNone, [kind](TSession& session) {
            const auto entries = session.wrapper.GetDeviceEntries(kind);
            if (session.json) {
              session.out << "[";
              // A comma goes before every element but the first, giving a valid JSON array, or
              // empty brackets when no board is attached.
              for (std::size_t i = 0; i < entries.size(); ++i)
                session.out << (i ? ", " : "") << "{\"entry\": " << entries[i].deviceNumber
                            << ", \"description\": " << JsonString(entries[i].name) << "}";
              session.out << "]\n";
              return;
            }
            for (const auto& entry : entries)
              session.out << entry.deviceNumber << "\t" << entry.name << "\n";
          }};
    });
  }
  {
    auto args = std::make_shared<TImageArgs>();
    CLI::App* info = app.add_subcommand(
        "info",
        "Bootloader information of a board in its bootloader; with FILE.hex, the image's too");
    info->add_option("FILE.hex", args->path, "A firmware image to describe as well");
    Add(info, [args] {
      std::optional<TFirmwareInfo> image;
      // The image is read at planning, so an unreadable file fails before the bootloader is
      // reached; without FILE.hex only the board is described.
      if (!args->path.empty()) image = TFirmwareImage().LoadHexFile(args->path);
      return TPlannedCommand{
          TLink::kBootloader, [image](TSession& session) {
            const TBootloaderInfo& board = GetLayerIO()->GetDeviceInfo();
            const TFirmwareDevice* device = FindFirmwareDevice(board.deviceCode);
            // A device code missing from the firmware device table is described with the unknown
            // text.
            const std::string description = device ? device->description : kUnknownDescriptionText;
            // The flash counts as signed only when its signature equals the validation constant.
            const bool signedFlash = board.signature == kValidationSignature;
            if (session.json) {
              // The device code is widened to int so that the stream writes it as a number.
              session.out << "{\"deviceCode\": " << int{board.deviceCode}
                          << ", \"description\": " << JsonString(description)
                          << ", \"version\": null, \"signature\": " << board.signature
                          << ", \"signed\": " << (signedFlash ? "true" : "false");
              // The image object is written only when a file was given.
              if (image)
                session.out << ", \"image\": {\"deviceCode\": " << int{image->deviceCode}
                            << ", \"description\": " << JsonString(image->description)
                            << ", \"version\": " << JsonString(FirmwareVersionText(*image)) << "}";
              session.out << "}\n";
              return;
            }
            // The bootloader reports no firmware version.
            session.out << "Код устройства: " << DeviceCodeText(board.deviceCode) << "\n"
                        << "Описание: " << description << "\n"
                        << "Версия: " << kUnknownVersionText << "\n"
                        << "Подпись: " << HexWord(board.signature) << (signedFlash ? "" : " (нет)")
                        << "\n";
            if (image) {
              const TFirmwareDescription file = DescribeFirmware(*image);
              session.out << "Файл: код устройства " << file.deviceCode << ", " << file.description
                          << ", версия " << file.version << "\n";
            }
          }};
    });
  }
  {
    auto args = std::make_shared<TImageArgs>();
    CLI::App* update = app.add_subcommand(
        "update-firmware", "Write a firmware image (Intel HEX) to a board in its bootloader");
    update->add_option("FILE.hex", args->path, "The firmware image")->required();
    Add(update, [args] {
      // Read completely before the board is touched: only a whole image is ever written.
      auto image = std::make_shared<TFirmwareImage>();
      image->LoadHexFile(args->path);
      // The planned command shares the loaded image and writes it, showing progress in the
      // session's output format.
      return TPlannedCommand{TLink::kBootloader, [image](TSession& session) {
                               session.wrapper.UpdateFirmware(*image, ProgressPrinter(session));
                             }};
    });
  }
}

}  // namespace riradevir::cli
