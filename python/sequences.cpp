/*
 * Turns Python arguments into the logic's inputs for the sequence export and the register restore.
 * ExportSequence and SaveSequenceFile both go through SourceOf and then Record. SourceOf checks
 * start and channel and reads the optional configuration file into a TSequenceSource. Record runs
 * RecordWriteSequence against a fresh simulated board with the interpreter's lock released.
 * PlanRestoreOf takes either a path, read as a dump file, or an iterable of dump-row dicts checked
 * field by field, and hands the snapshot to PlanRestore. Argument errors become ValueError, and
 * file failures go through RaiseConfigFileError.
 */
#include "python/sequences.h"

#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include "logic/ui_catalogue.h"
#include "logic/ui_text.h"
#include "logic/write_sequence.h"
#include "python/errors.h"
#include "python/files.h"
#include "python/values.h"
#include "sim/startup_backend.h"

namespace py = pybind11;

namespace riradevir::python {
namespace {

TSequenceSource SourceOf(const std::optional<std::filesystem::path>& config,
                         const std::optional<std::string>& start, std::optional<int> channel) {
  // Checked first, before any file is read, so start="lfm" without a channel fails at once.
  if (start.has_value() != channel.has_value())
    throw py::value_error("start and channel go together");
  const std::optional<TSignalMode> mode = start ? SignalModeByName(*start) : std::nullopt;
  // An unknown mode name is refused here, before the configuration file is opened.
  if (start && !mode) throw py::value_error("start must be 'harmonic', 'modulation' or 'lfm'");
  TSequenceSource source;
  if (config) {
    const TConfiguration read = ReadConfigFile(*config);
    // ReadConfigFile raises its own OSError or FileFormatError. Only what SequenceSourceOf throws
    // is caught here and reported together with the file's path.
    try {
      source = SequenceSourceOf(read, TMessageText::Literal(config->string()));
    } catch (const std::exception& e) {
      RaiseConfigFileError(*config, e);
    }
  } else {
    source.origin = UI_TEXT("ui", "параметры и каналы новой платы");
  }
  if (mode) source.start = TSequenceStart{*mode, Channel(*channel)};
  return source;
}

TWriteSequence Record(const TSequenceSource& source) {
  try {
    return Refusing([&] {
      // The source was built while the lock was held. Inside this lambda no Python object is
      // touched, so other Python threads can run while the writes are recorded.
      py::gil_scoped_release release;
      return RecordWriteSequence(source, sim::MakeFreshBoardBackend);
    });
  } catch (const std::invalid_argument& e) {
    // A start whose values the rules refuse surfaces as std::invalid_argument and reaches Python
    // as ValueError.
    throw py::value_error(e.what());
  }
}

int DumpChannel(const py::handle& value) {
  if (value.is_none()) return kCommonChannel;
  // Python's bool is a subclass of int, so without this check True would be accepted as channel 1.
  if (!py::isinstance<py::int_>(value) || py::isinstance<py::bool_>(value))
    throw py::value_error("a snapshot row's channel must be 1, 2 or None");
  return Channel(value.cast<int>());
}

int DumpProfile(const py::handle& value) {
  if (value.is_none()) return kNoProfile;
  if (py::isinstance<py::str>(value) && value.cast<std::string>() == "all") return kAllProfiles;
  if (py::isinstance<py::int_>(value) && !py::isinstance<py::bool_>(value)) {
    // 64 and -1 fall through to the error below. Text other than exactly "all", such as "ALL", is
    // refused too.
    const long long number = value.cast<long long>();
    if (number >= 0 && number < kProfileCount) return static_cast<int>(number);
  }
  throw py::value_error("a snapshot row's profile must be 0..63, 'all' or None");
}

std::optional<std::uint16_t> DumpValue(const py::handle& value) {
  if (value.is_none()) return std::nullopt;
  if (py::isinstance<py::int_>(value) && !py::isinstance<py::bool_>(value)) {
    const long long number = value.cast<long long>();
    // 0x10000 and negative numbers fall through to the error, as bool does for the same reason as
    // in DumpChannel.
    if (number >= 0 && number <= 0xFFFF) return static_cast<std::uint16_t>(number);
  }
  throw py::value_error("a snapshot row's value must be 0..0xFFFF or None");
}

// The rows of Board.dump(): dicts with name, channel, profile and value (address is not needed).
TRegisterSnapshot SnapshotOfRows(const py::iterable& rows) {
  TRegisterSnapshot snapshot;
  for (const py::handle row : rows) {
    if (!py::isinstance<py::dict>(row))
      throw py::value_error("a snapshot is a list of dicts, as Board.dump() returns it");
    const py::dict item = py::reinterpret_borrow<py::dict>(row);
    // All four keys must be present in each row. An address key, if present, is ignored.
    for (const char* key : {"name", "channel", "profile", "value"})
      if (!item.contains(key))
        throw py::value_error(std::string("a snapshot row has no '") + key + "'");
    if (!py::isinstance<py::str>(item["name"]))
      throw py::value_error("a snapshot row's name must be a text");
    snapshot.Set(item["name"].cast<std::string>(), DumpChannel(item["channel"]),
                 DumpProfile(item["profile"]), DumpValue(item["value"]));
  }
  // An empty list, or rows that set no register, is refused instead of producing an empty restore
  // plan.
  if (snapshot.Size() == 0) throw py::value_error("the snapshot holds no register");
  return snapshot;
}

}  // namespace

py::list ExportSequence(const std::optional<std::filesystem::path>& config,
                        const std::optional<std::string>& start, std::optional<int> channel) {
  const TWriteSequence sequence = Record(SourceOf(config, start, channel));
  py::list writes;
  for (const TRegisterWritePacket& write : sequence.Writes())
    writes.append(py::make_tuple(write.address, write.value));
  return writes;
}

std::size_t SaveSequenceFile(const std::filesystem::path& path,
                             const std::optional<std::filesystem::path>& config,
                             const std::optional<std::string>& start, std::optional<int> channel,
                             const std::string& format) {
  // format is checked before the configuration is read or anything is recorded, so a wrong format
  // costs no file access.
  const std::optional<TSequenceFormat> form = SequenceFormatByName(format);
  if (!form) throw py::value_error("format must be 'c', 'text' or 'batch'");
  const TWriteSequence sequence = Record(SourceOf(config, start, channel));
  try {
    // The lock is released only for the write; the sequence is a C++ object that no Python thread
    // can reach.
    py::gil_scoped_release release;
    SaveSequence(path, sequence, *form, CatalogueTranslator(MessageLanguage()));
  } catch (const std::exception& e) {
    RaiseConfigFileError(path, e);  // an OSError: the reason and the file
  }
  // The same number that len(export_sequence()) gives for the same config, start and channel.
  return sequence.Writes().size();
}

TRestorePlan PlanRestoreOf(const py::object& snapshot) {
  // The order of these checks matters. A str is itself iterable, so testing for a path first keeps
  // a file name from being read as rows. Objects with __fspath__, such as pathlib.Path, are also
  // taken as files.
  if (py::isinstance<py::str>(snapshot) || py::hasattr(snapshot, "__fspath__")) {
    const auto path = snapshot.cast<std::filesystem::path>();
    RequireReadable(path);
    try {
      return PlanRestore(ReadRegisterDumpFile(path));
    } catch (const std::exception& e) {
      RaiseConfigFileError(path, e);
    }
  }
  if (!py::isinstance<py::iterable>(snapshot))
    throw py::value_error("a snapshot is a dump's file or what Board.dump() returned");
  try {
    return PlanRestore(SnapshotOfRows(snapshot));
  } catch (const TRegisterDumpError& e) {
    // A snapshot the logic rejects, for example one naming a register the chip does not have,
    // reaches Python as ValueError.
    throw py::value_error(Told(e));
  }
}

}  // namespace riradevir::python
