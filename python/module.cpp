// The compiled part of the Python package: the board wrapper, the register set, the channel
// model and the configuration and firmware files, turned into Python calls. It formats and
// asks; every decision is the logic's. This file names the calls and their documentation; the
// work is in board.cpp (the Board class), files.cpp, values.cpp and records.cpp (arguments and
// results), errors.cpp (the exceptions), board_calls.cpp (each board's context and its calls)
// and log_forwarding.cpp (the event log into Python's logging).
#include <pybind11/functional.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include "python/board.h"
#include "python/errors.h"
#include "python/files.h"
#include "python/log_forwarding.h"
#include "python/records.h"
#include "python/sequences.h"
#include "python/values.h"
#include "riradevir_version.h"

namespace py = pybind11;

namespace {
using riradevir::python::TBoard;
using riradevir::python::TQuantity;
namespace rp = riradevir::python;

// The Board class's docstring, handed to py::class_ below and shown by help(Board). It describes
// the constructor's keywords, so a renamed or reordered py::arg in the Board definition must be
// changed here too, because nothing checks that the two agree. The raw string keeps its line
// breaks as written, which is why its lines start at the left margin instead of being indented
// with the code.
constexpr char kBoardDoc[] = R"(A connection to one board, opened by the constructor.

Board(device=None, virtual=None, demo=False, log=None, serial=None)

device   the entry number as boards() lists it (the plug order); the first board when None.
serial   the board's serial number as boards() lists it, which stays with the board when
         cables move; not with device.
virtual  virtual boards instead of real ones, in the words RIRADEVIR_VIRTUAL_BOARD takes:
         "1", "boot", "0x83,noclock", "boards=2". Every Board of the process with the same
         words is on the same virtual bus. None: the real boards (plus the virtual ones that
         RIRADEVIR_VIRTUAL_BOARD asks for).
demo     the demonstration mode: an emulated board, nothing reaches USB.
log      the event log set-up string, e.g. "dest=file://Events.log". The event log is one
         per process: the set-up given last holds, for every board (records name their board
         while more than one is open). None leaves it as it is (nothing logged until some
         Board or forward_log() sets it up).

Connecting includes the clock test. A new Board starts from the default settings (100 MHz
clock, everything controlled by the microcontroller, both DACs off). Use it as a context
manager: the board is disconnected on leaving the block, also on an exception.

Quantities are numbers in base units (Hz, degrees, seconds, volts; amplitude in percent) or
texts with units read as the window reads them ("10 MHz", "250 us", "-6 dB", "90 deg").
Channels are 1 and 2, profiles 0..63.

Errors: BoardError for what the board or the link did (its message is the program's own),
or its kind: BoardUnpluggedError, ClockMissingError, SwitchPositionError, LinkError (with the
USB status), FirmwareError; ValueError for a wrong argument, raised before anything is sent;
OSError subclasses for files.

Several boards: any number of Boards may be open together, each on its own board. Every
method may be called from several threads at once: calls on one board take turns, calls on
two boards run at the same time, and the interpreter's lock is released while one waits for
its board, so other Python threads (an instrument's, a plot's) run on. One board leaving the
bus or failing touches no other.)";

}  // namespace

// The module body, run once when Python imports the extension. The name _riradevir must be the
// name the built library is imported under, because pybind11 derives the module's init function
// from it; if they differ, the import fails. Each m.def binds one free function and the single
// py::class_ binds the board wrapper. Every docstring here is what help() shows for that call.
PYBIND11_MODULE(_riradevir, m) {
  // The module's own docstring; each call carries its own documentation on its definition.
  m.doc() = "The evaluation board from Python: registers, settings, modes, files, firmware.";
  // The text comes from riradevir_version.h, so __version__ follows that header whenever it
  // changes.
  m.attr("__version__") = kRiradevirVersion;

  // Adds the exception classes that the docstrings name (BoardError and its kinds,
  // FileFormatError) to the module, declared in errors.h, so scripts can catch them as attributes
  // of the module.
  rp::AddErrorClasses(m);

  // Each optional argument in this module defaults to None in Python. pybind11/stl.h, included
  // above, turns None into an empty std::optional on the C++ side, so ListBoards gets no value at
  // all rather than some text. The same holds for every py::none() default below.
  m.def("boards", &rp::ListBoards, py::arg("virtual") = py::none(),
        R"(The boards attached, as a list of dicts: entry (the number Board(device=) takes),
description, serial (the number Board(serial=) takes; empty for the emulated board) and
bootloader (True for a board in its bootloader, which only update_firmware() opens).
virtual: as Board takes it.)");

  // ForwardLog first delivers whatever the previous logger still has queued and only then replaces
  // the observer. Records wait in the new observer's queue until DeliverLog runs, which
  // TLogDelivery does when it leaves scope. A queue that reaches 10000 records drops its oldest
  // record, and the next delivery logs one warning with the number dropped. A script that stays in
  // C++ for hours therefore loses its early records instead of growing memory. A str is looked up
  // with logging.getLogger, and an object without a log attribute is a TypeError.
  m.def("forward_log", &rp::ForwardLog, py::arg("logger"),
        R"(Sends the event log's records also to Python's logging: logger is a logging.Logger
or a logger's name ("riradevir"); None stops it. Each record is logged at its level, with
the extra attributes board (the board's serial number while more than one board is open,
else empty), log_tag and position. Records reach the logger when a call of this package
returns; the records are the log's own (Russian) texts.)");

  // The keys this docstring promises are the ones records.cpp builds: settings as SettingsDict
  // names them and channels as ChannelDict does. That is also where base units come from. A
  // frequency setting stored as 100 comes out as 100000000.0, and a modulation row's duration of
  // 100 comes out as 0.0001 seconds.
  m.def("read_config", &rp::ConfigDict, py::arg("path"),
        R"(The contents of a configuration file (*.ebs) as plain data, without a board: a dict
with comment, settings (as Board.settings names them) and channels (two dicts: profiles,
harmonic_profile, modulation rows of profile and duration, lfm). Base units throughout.
FileNotFoundError and other OSErrors when it cannot be opened, FileFormatError when it is
no configuration of this version.)");

  // config is positional or keyword, while py::kw_only() makes start and channel keyword-only, so
  // export_sequence("a.ebs", "lfm") is a TypeError raised by pybind11. SourceOf checks that start
  // and channel come together before the file is opened, so export_sequence("a.ebs", start="lfm")
  // raises ValueError without reading a.ebs. The writes are recorded against a simulated fresh
  // board, which is why no Board is needed.
  m.def("export_sequence", &rp::ExportSequence, py::arg("config") = py::none(), py::kw_only(),
        py::arg("start") = py::none(), py::arg("channel") = py::none(),
        R"(The chip's register writes that take a freshly powered board to a configuration's
state, in the order the program sends them, as a list of (address, value) tuples: what a
product's own firmware must write over SPI. config: a configuration file (*.ebs); without it a
new board's options and channels. start ("harmonic", "modulation" or "lfm") with channel (1 or
2): also start that mode with that channel's data. Needs no board. ValueError for a start
whose values the rules refuse; OSError or FileFormatError for a file that cannot be taken.)");

  // path and config come before the keyword-only marker, so save_sequence("out.h", "a.ebs",
  // start="harmonic", channel=1) is accepted. SaveSequenceFile checks format before it reads the
  // configuration or records anything, so format="json" fails at once with ValueError. The count
  // it returns equals len(export_sequence()) for the same config, start and channel.
  m.def("save_sequence", &rp::SaveSequenceFile, py::arg("path"), py::arg("config") = py::none(),
        py::kw_only(), py::arg("start") = py::none(), py::arg("channel") = py::none(),
        py::arg("format") = "c",
        R"(Writes export_sequence()'s writes to a file with their notes (each register's name,
channel and profile; what the board's microcontroller does itself; the options and the
started mode's values as typed and produced): format "c" (a C99 header: an array of
address/value pairs and RIRADEVIR_WRITE_COUNT), "text" ("0xADDR 0xVALUE" a line, '#'
comments) or "batch" (write lines for riradevir-cli batch). The file is replaced whole or not
at all. Returns how many writes it holds.)");

  // This call has no function of its own. The lambda loads the whole image, through the same
  // LoadImage that update_firmware's declaration sits beside, and keeps only its info member. The
  // rest of the image is dropped when the lambda returns. version is not copied from the info but
  // formatted by DescribeFirmware inside FirmwareDict.
  m.def(
      "firmware_info",
      [](const std::filesystem::path& path) { return rp::FirmwareDict(rp::LoadImage(path).info); },
      py::arg("path"),
      R"(What a firmware image (Intel HEX) says of itself: a dict of device_code,
description and version ("major.minor"). FileFormatError for a file that is no image.)");

  // progress arrives as an optional Python function, converted by pybind11/functional.h. The
  // positional order is path, device, progress, virtual, serial, so update_firmware("fw.hex", 0)
  // picks entry 0. serial names a board in another way than device, and the docstring does not
  // allow giving both.
  m.def("update_firmware", &rp::UpdateFirmware, py::arg("path"), py::arg("device") = py::none(),
        py::arg("progress") = py::none(), py::arg("virtual") = py::none(),
        py::arg("serial") = py::none(),
        R"(Writes a firmware image (Intel HEX) to a board in its bootloader.

The whole file is read and checked before the board is touched. device: its entry number
as boards() lists it; the first board in its bootloader when None; serial: its serial
number instead (not with device). progress: called as
progress(step, page, done, total) with step "erase", "write" or "sign"; an exception it
raises stops the update. virtual: as Board takes it. BoardError when no board is in its
bootloader, FirmwareError when the update fails (BoardUnpluggedError when the board leaves
the bus meanwhile).)");

  // The py::init template arguments follow the constructor's parameters in order, and the py::arg
  // list names them in that same order. So Board(0) is Board(device=0), and Board(None, "1") asks
  // for virtual boards. Changing one list without the other shifts every positional argument.
  // __enter__ returns the same TBoard by reference, so the with target is this Board and not a
  // copy.
  py::class_<TBoard>(m, "Board", kBoardDoc)
      .def(py::init<std::optional<int>, std::optional<std::string>, bool,
                    std::optional<std::string>, std::optional<std::string>>(),
           py::arg("device") = py::none(), py::arg("virtual") = py::none(), py::arg("demo") = false,
           py::arg("log") = py::none(), py::arg("serial") = py::none())
      .def(
          "__enter__", [](TBoard& board) -> TBoard& { return board; },
          py::return_value_policy::reference)
      .def("__exit__",
           [](TBoard& board, py::args) {
             // The same call as close(). The exception type, value and traceback arrive in args
             // and are not looked at.
             board.Close();
             // Returning False tells Python not to suppress an exception raised inside the with
             // block, so it propagates after the board has been disconnected.
             return false;
           })
      .def("__repr__", &TBoard::Repr)
      .def("close", &TBoard::Close,
           "Disconnects the board; later calls raise ValueError. Closing twice does nothing.")
      .def_property_readonly(
          "closed", [](const TBoard& board) { return !board.IsOpen(); },
          "True once the board was disconnected.")
      .def("read", &TBoard::Read, py::arg("register"), py::kw_only(),
           py::arg("channel") = py::none(), py::arg("profile") = py::none(),
           R"(A register's value, read from the board.

register: a name of the chip map in any case ("SEL_REG", "LS_F1_LOW") or its id; a group's
name ("LS_F1") reads its LOW, MID and HIGH registers as one 48-bit value. channel (1 or 2)
for channel and profile registers, profile (0..63) for profile registers. ValueError for a
name, placement or write-only register the map does not allow.)")
      .def("write", &TBoard::Write, py::arg("register"), py::arg("value"), py::kw_only(),
           py::arg("channel") = py::none(), py::arg("profile") = py::none(),
           R"(Writes a register (16 bits) or a group (48 bits, LOW first). profile="all" writes
every profile at once. ValueError for a value too wide or a read-only register.)")
      .def("field", &TBoard::Field, py::arg("register"), py::arg("field"), py::kw_only(),
           py::arg("channel") = py::none(), py::arg("profile") = py::none(),
           R"(A bit field's value, read from the board; the field by name ("Pr_1") or label
("[5:0] Pr_1"), any case.)")
      .def("set_field", &TBoard::SetField, py::arg("register"), py::arg("field"), py::arg("value"),
           py::kw_only(), py::arg("channel") = py::none(), py::arg("profile") = py::none(),
           R"(Sets a bit field; the register's other bits are written back as the board holds
them. ValueError for a value wider than the field.)")
      .def("dump", &TBoard::Dump,
           R"(Every register of the chip, read from the board, as a list of dicts: name,
channel (1, 2 or None), profile (0..63, "all" or None), address and value (None for a
register that cannot be read). pandas.DataFrame(board.dump()) makes a table of it.)")
      .def("restore", &TBoard::Restore, py::arg("snapshot"),
           R"(Puts a register snapshot back on the board: a dump's file (table or JSON, as
riradevir-cli dump writes it) or the list dump() returned. Every register that can be read
and written and whose value differs is written (values first, then the control registers,
last SEL_REG and LINK, which act when written), then read back. Returns a dict: compared,
written, read_only and write_only (passed over), without_value, and mismatches: the registers
that did not take their value, each a dump row with "wanted". A snapshot that names a
register the chip does not have is refused before anything is sent (ValueError, or
FileFormatError for a file).)")
      .def("_settings", &TBoard::Settings)
      .def("set_setting", &TBoard::SetSetting, py::arg("name"), py::arg("value"),
           R"(Sets one board option by the name Board.settings uses: clock_freq (Hz, or a text
such as "100 MHz"), the choices synthetik_control, modulation_control, transfer_method,
control_signals and the switches adc1, adc2 (0 or 1). KeyError for an unknown name,
ValueError for a value the option cannot take, SwitchPositionError (a BoardError) when the
board's slide switches refuse it.)")
      .def("harmonic", &TBoard::Harmonic, py::arg("channel"), py::arg("freq"),
           py::arg("phase") = TQuantity(0.0), py::arg("amplitude") = TQuantity(100.0),
           py::arg("offset") = TQuantity(0.0), py::arg("profile") = 0,
           R"(Plays one steady tone: frequency (Hz), phase (degrees), amplitude (percent, or a
text in dB), offset (volts), held in `profile`.

Returns what the board produces from the codes it was sent: a dict of frequency, phase,
amplitude and offset in base units, to compare a measurement with.)")
      .def("modulation", &TBoard::Modulation, py::arg("channel"), py::arg("profiles"),
           R"(Cycles the channel through profiles 0, 1, ...: one dict per profile with
frequency and optionally phase (0), amplitude (100 %), offset (0 V) and duration
(100 µs, in seconds).

Returns the produced values as a list of dicts: caption (as the signal view shows it),
quantity, typed, produced and step, in base units.)")
      .def("lfm", &TBoard::Lfm, py::arg("channel"),
           R"(Runs the four-stage chirp. Keywords, each defaulting to the window's value or to
what this Board last started on the channel:
start_freq1 (10 MHz), deviation1 (1 MHz), start_freq2 (20 MHz), deviation2 (2 MHz),
duration1..duration4 (100 µs), amplitude1..amplitude4 (100 %), phase1..phase4 (0 deg),
phase_reset1, phase_reset3, zero_step2, zero_step4, signal2, signal4, pa_bypass,
correction (0 or 1), auto_repeat (1), correction_scale (0..15), correction_min_freq
(0..65535), sel_outputs (0..2).

Returns the produced values as modulation() does.)")
      .def("stop", &TBoard::Stop, py::arg("channel"), py::arg("mode") = "all",
           R"(Stops the modulation ("modulation"), the chirp ("lfm") or both ("all").)")
      .def("load_config", &TBoard::LoadConfig, py::arg("path"), py::arg("start") = py::none(),
           py::arg("channel") = py::none(),
           R"(Gives the board the settings of a configuration file (*.ebs) and keeps its channel
data for later mode calls and save_config(). start ("harmonic", "modulation" or "lfm") with
channel starts that mode from the file's data and returns its produced values. The whole
file is read before the board is touched.)")
      .def("save_config", &TBoard::SaveConfig, py::arg("path"), py::arg("comment") = "",
           R"(Saves the board's settings and the channel data of the last mode calls (the
window's defaults where none was made) as a configuration file the window opens. A failed
save leaves an earlier file as it was.)");
}
