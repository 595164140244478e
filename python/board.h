#pragma once
// The Board class: one connection to a board, with the channel records the mode calls start
// from, and the listing of boards.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "logic/board_context.h"
#include "logic/channel_setup.h"
#include "logic/config_file.h"
#include "logic/io_wrapper.h"
#include "logic/register.h"
#include "logic/register_lookup.h"
#include "logic/registers_set.h"
#include "logic/usb_backend.h"
#include "python/board_calls.h"
#include "python/values.h"

namespace riradevir::python {

// boards(): every board of both kinds.
pybind11::list ListBoards(const std::optional<std::string>& virtualBoard);

class TBoard {
 public:
  TBoard(std::optional<int> device, std::optional<std::string> virtualBoard, bool demo,
         std::optional<std::string> log, std::optional<std::string> serial);
  TBoard(const TBoard&) = delete;
  TBoard& operator=(const TBoard&) = delete;
  // A Board dropped without close(): disconnect quietly.
  ~TBoard();

  void Close();
  bool IsOpen() const { return open_; }
  // <riradevir.Board 'description' serial open|demo|closed>
  std::string Repr() const;

  // Registers.
  std::uint64_t Read(const std::string& name, std::optional<int> channel,
                     std::optional<pybind11::object> profile);
  void Write(const std::string& name, const pybind11::int_& given, std::optional<int> channel,
             std::optional<pybind11::object> profile);
  std::uint32_t Field(const std::string& name, const std::string& field, std::optional<int> channel,
                      std::optional<pybind11::object> profile);
  void SetField(const std::string& name, const std::string& field, const pybind11::int_& given,
                std::optional<int> channel, std::optional<pybind11::object> profile);
  pybind11::list Dump();
  // Puts a snapshot (a dump's file, or what dump() returned) back; the report as a dict.
  pybind11::dict Restore(const pybind11::object& snapshot);

  // Settings.
  pybind11::dict Settings();
  void SetSetting(const std::string& name, pybind11::object value);

  // Modes.
  pybind11::dict Harmonic(int channel, const TQuantity& frequency, const TQuantity& phase,
                          const TQuantity& amplitude, const TQuantity& offset, int profile);
  pybind11::list Modulation(int channel, const std::vector<pybind11::dict>& profiles);
  pybind11::list Lfm(int channel, const pybind11::kwargs& options);
  void Stop(int channel, const std::string& mode);

  // Files.
  pybind11::object LoadConfig(const std::filesystem::path& path, std::optional<std::string> start,
                              std::optional<int> channel);
  void SaveConfig(const std::filesystem::path& path, const std::string& comment);

 private:
  TRegister Get(const TRegisterTarget& target) const;

  // Board work on this connection.
  template <typename Action>
  auto Work(Action&& work) -> decltype(work());

  void CloseLocked();

  // This board's link, layer, register set and wrapper; the bus may be shared with other Boards.
  std::shared_ptr<TUsbBackend> bus_;
  std::unique_ptr<TBoardContext> context_;
  TBoardClaim claim_;
  TIOWrapper* wrapper_ = nullptr;
  TRegistersSet* registers_ = nullptr;
  std::array<TChannelSetup, kConfigChannelCount> setups_{};
  bool open_ = false;
  bool demo_ = false;
  std::string description_;  // as boards() lists it
  std::string serial_;
};

}  // namespace riradevir::python
