"""The evaluation board from Python, for test benches.

    import riradevir
    with riradevir.Board(virtual="1") as board:
        produced = board.harmonic(1, "10 MHz")
        print(produced["frequency"])

help(riradevir.Board) describes the calls; the type stub (__init__.pyi) lets an editor
complete and check them.
"""

from collections.abc import MutableMapping

try:
    from . import _riradevir  # noqa: F401  (the compiled module, for the check below)
except ImportError as missing:
    # The compiled module is built for one Python: say which, instead of "cannot import name".
    import importlib.machinery
    import pathlib
    import sys

    folder = pathlib.Path(__file__).parent
    ours = [folder / f"_riradevir{suffix}" for suffix in importlib.machinery.EXTENSION_SUFFIXES]
    if any(path.exists() for path in ours):
        raise
    built = sorted(p.name for p in folder.glob("_riradevir.*.so"))
    raise ImportError(
        f"riradevir's compiled module ({', '.join(built) or 'missing'}) does not work with "
        f"Python {sys.version_info.major}.{sys.version_info.minor}: use the Python it was built "
        "for (Debian's /usr/bin/python3)"
    ) from missing

from ._riradevir import (
    Board,
    BoardError,
    BoardUnpluggedError,
    ClockMissingError,
    FileFormatError,
    FirmwareError,
    LinkError,
    SwitchPositionError,
    __version__,
    boards,
    export_sequence,
    firmware_info,
    forward_log,
    read_config,
    save_sequence,
    update_firmware,
)


def _file_format_error_text(self):
    """The reason, and the file where the reason does not name it."""
    reason = self.strerror or ""
    if self.filename and str(self.filename) not in reason:
        return f"{reason}\n{self.filename}" if reason else str(self.filename)
    return reason


FileFormatError.__str__ = _file_format_error_text

__all__ = [
    "Board",
    "BoardError",
    "BoardUnpluggedError",
    "ClockMissingError",
    "FileFormatError",
    "FirmwareError",
    "LinkError",
    "SwitchPositionError",
    "Settings",
    "__version__",
    "boards",
    "export_sequence",
    "firmware_info",
    "forward_log",
    "read_config",
    "save_sequence",
    "update_firmware",
]


class Settings(MutableMapping):
    """The seven board options under the names the command-line program uses.

    Reading one reads it from the board; assigning one sets it through Board.set_setting,
    with the same checks and the same errors. dict(board.settings) is a snapshot.
    """

    def __init__(self, board):
        self._board = board

    def __getitem__(self, name):
        return self._board._settings()[name]

    def __setitem__(self, name, value):
        self._board.set_setting(name, value)

    def __delitem__(self, name):
        raise TypeError("a board option cannot be removed")

    def __iter__(self):
        return iter(self._board._settings())

    def __len__(self):
        return len(self._board._settings())

    def __repr__(self):
        return f"Settings({self._board._settings()!r})"


def _settings(self):
    return Settings(self)


Board.settings = property(
    _settings,
    doc="The board options as a mapping: clock_freq (Hz), synthetik_control, "
    "modulation_control, transfer_method, control_signals (0 or 1, the choices of the "
    "options pane) and adc1, adc2 (0 off, 1 on). Assigning one sets it on the board.",
)
