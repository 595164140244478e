// list, info and update-firmware: the boards attached and their bootloader.
#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>

#include "cli/arguments.h"
#include "cli/json_output.h"
#include "cli/language.h"
#include "cli/subcommands.h"
#include "logic/FirmwareInterface.h"
#include "logic/FirmwareReader.h"
#include "logic/bootloader_constants.h"
#include "logic/device_entry.h"
#include "logic/firmware_description.h"
#include "logic/firmware_devices.h"
#include "logic/io_layer.h"
#include "logic/io_wrapper.h"
#include "logic/message.h"
#include "logic/ui_text.h"

namespace riradevir::cli {
namespace {

// Gives the word each firmware step goes under, both in the JSON "step" field and in the plain
// per-step lines; the empty text after the switch covers a value outside the three named steps.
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
  // The callback holds the session by reference, so it is valid only while that session lives;
  // UpdateFirmware calls it with the step, the page, the pages done and the page total.
  return
      [&session](TFirmwareStep step, std::uint32_t page, std::uint32_t done, std::uint32_t total) {
        std::ostream& out = session.out;
        if (session.json) {
          WriteJsonLine(
              out, {{"step", StepName(step)}, {"page", page}, {"done", done}, {"total", total}});
        } else if (session.terminal) {
          constexpr std::uint32_t kWidth = 40;
          // Bar width in characters: 30 pages done of 120 gives 30 * 40 / 120 = 10 marks and 30
          // dots; a total of zero draws a full bar rather than dividing by zero.
          const std::uint32_t filled = total == 0 ? kWidth : done * kWidth / total;
          // The carriage return moves the cursor back to the start of the line, so each call
          // overwrites the bar before it; only the signing step ends the line.
          out << "\r[" << std::string(filled, '#') << std::string(kWidth - filled, '.') << "] "
              << done << "/" << total << " pages";
          if (step == TFirmwareStep::kSign) out << ", signed\n";
        } else {
          out << StepName(step) << " page " << page << " (" << done << "/" << total << ")\n";
        }
        // Flushed on every call so that progress shows while the update runs, not only when the
        // output buffer fills.
        out.flush();
      };
}

// list

struct TListArgs {
  bool bootloader = false;
};

void DefineList(CLI::App& list, TListArgs& args) {
  list.add_flag("--bootloader", args.bootloader,
                "Boards in their bootloader (for a firmware update)");
}

// kind picks which boards the wrapper lists: those running their firmware or those in their
// bootloader.
void PrintList(TSession& session, int kind) {
  const auto entries = session.wrapper.GetDeviceEntries(kind);
  if (session.json) {
    // The whole list goes out as one JSON array on one line, which is an empty array when no board
    // of that kind is attached.
    TJson json = TJson::array();
    for (const auto& entry : entries)
      json.push_back({{"entry", entry.deviceNumber},
                      {"description", entry.name},
                      {"serial", entry.serial}});
    WriteJsonLine(session.out, json);
    return;
  }
  // The serial number last, so that the description stays the second column; the emulated
  // board has none.
  for (const auto& entry : entries) {
    session.out << entry.deviceNumber << "\t" << entry.name;
    if (!entry.serial.empty()) session.out << "\t" << entry.serial;
    session.out << "\n";
  }
}

TPlan PlanList(const TListArgs& args) {
  // kNone: listing needs no connection to a board, whichever kind is asked for.
  const int kind = args.bootloader ? kBootloaderMode : kNormalMode;
  return {TLink::kNone, [kind](TSession& session) { PrintList(session, kind); }};
}

// info

struct TInfoArgs {
  std::string path;
};

void DefineInfo(CLI::App& info, TInfoArgs& args) {
  info.add_option("FILE.hex", args.path, "A firmware image to describe as well");
}

void PrintInfo(TSession& session, const std::optional<TFirmwareInfo>& image) {
  // The bootloader's report comes from the IO layer itself rather than from the session's wrapper.
  const TBootloaderInfo& board = GetLayerIO()->GetDeviceInfo();
  // A null device means the code is not in the table; the description then falls back to the
  // unknown-description text.
  const TFirmwareDevice* device = FindFirmwareDevice(board.deviceCode);
  const std::string description = device ? device->description : kUnknownDescriptionText;
  // The flash counts as signed only when its signature equals kValidationSignature; otherwise the
  // text output uses the signature line marked as unsigned.
  const bool signedFlash = board.signature == kValidationSignature;
  if (session.json) {
    TJson json = {{"device_code", board.deviceCode},
                  {"description", description},
                  {"version", nullptr},
                  {"signature", board.signature},
                  {"signed", signedFlash}};
    // The "image" key appears only when a FILE.hex was given.
    if (image)
      json["image"] = {{"device_code", image->deviceCode},
                       {"description", image->description},
                       {"version", FirmwareVersionText(*image)}};
    WriteJsonLine(session.out, json);
    return;
  }
  // The bootloader reports no firmware version.
  using Text = TMessageText;
  const auto literal = [](std::string text) { return Text::Literal(std::move(text)); };
  const Text lines[] = {
      {UI_TEXT("ui", "Код устройства: %1"), false, {literal(DeviceCodeText(board.deviceCode))}},
      {UI_TEXT("ui", "Описание: %1"),
       false,
       {device ? literal(description) : Text(kUnknownDescriptionText)}},
      {UI_TEXT("ui", "Версия: %1"), false, {Text(kUnknownVersionText)}},
      {signedFlash ? UI_TEXT("ui", "Подпись: %1") : UI_TEXT("ui", "Подпись: %1 (нет)"),
       false,
       {literal(HexWord(board.signature))}},
  };
  for (const Text& line : lines) session.out << Say(line) << "\n";
  if (image) {
    const TFirmwareDescription file = DescribeFirmware(*image);
    session.out << Say({UI_TEXT("ui", "Файл: код устройства %1, %2, версия %3"),
                        false,
                        {literal(file.deviceCode), Text(file.description), Text(file.version)}})
                << "\n";
  }
}

TPlan PlanInfo(const TInfoArgs& args) {
  std::optional<TFirmwareInfo> image;
  // The image is read during planning, so an unreadable or malformed file stops the command before
  // any board is opened; an empty path means no image.
  if (!args.path.empty()) image = TFirmwareImage().LoadHexFile(args.path);
  return {TLink::kBootloader, [image](TSession& session) { PrintInfo(session, image); }};
}

// update-firmware

void DefineUpdate(CLI::App& update, TInfoArgs& args) {
  // Unlike info, the image is required here.
  update.add_option("FILE.hex", args.path, "The firmware image")->required();
}

TPlan PlanUpdate(const TInfoArgs& args) {
  // Read completely before the board is touched: only a whole image is ever written.
  auto image = std::make_shared<TFirmwareImage>();
  image->LoadHexFile(args.path);
  return {TLink::kBootloader, [image](TSession& session) {
            // The progress printer is built at run time, from the session that run is given.
            session.wrapper.UpdateFirmware(*image, ProgressPrinter(session));
          }};
}

}  // namespace

// info and update-firmware share one argument type, but Add gives each subcommand its own storage.
void AddBoardSubcommands(TSubcommandSet& set, CLI::App& app) {
  set.Add(app, "list", "List the boards with their entry numbers", TListArgs{}, DefineList,
          PlanList);
  set.Add(app, "info",
          "Bootloader information of a board in its bootloader; with FILE.hex, the image's too",
          TInfoArgs{}, DefineInfo, PlanInfo);
  set.Add(app, "update-firmware", "Write a firmware image (Intel HEX) to a board in its bootloader",
          TInfoArgs{}, DefineUpdate, PlanUpdate);
}

}  // namespace riradevir::cli
