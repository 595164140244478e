import logging
from collections.abc import Callable, Iterator, MutableMapping, Sequence
from os import PathLike
from types import TracebackType
from typing import Literal, TypedDict

__version__: str

# Names only the checker sees (the runtime returns plain dicts): private, so that nobody
# imports them from the package.
_Quantity = float | str
_Path = str | PathLike[str]

class BoardError(Exception):
    status: int | None
    status_text: str | None

class BoardUnpluggedError(BoardError): ...
class ClockMissingError(BoardError): ...
class SwitchPositionError(BoardError): ...
class LinkError(BoardError): ...
class FirmwareError(BoardError): ...

class FileFormatError(OSError): ...

class _BoardEntry(TypedDict):
    entry: int
    description: str
    serial: str
    bootloader: bool

class _RegisterRow(TypedDict):
    name: str
    channel: int | None
    profile: int | Literal["all"] | None
    address: int
    value: int | None

class _HarmonicValues(TypedDict):
    frequency: float
    phase: float
    amplitude: float
    offset: float

class _ProducedValue(TypedDict):
    caption: str
    quantity: Literal["frequency", "phase", "amplitude", "offset", "duration"]
    typed: float
    produced: float
    step: float

class _ModulationProfile(TypedDict, total=False):
    frequency: _Quantity
    phase: _Quantity
    amplitude: _Quantity
    offset: _Quantity
    duration: _Quantity

class _MismatchRow(_RegisterRow):
    wanted: int

class _RestoreReport(TypedDict):
    compared: int
    written: int
    read_only: int
    write_only: int
    without_value: int
    mismatches: list[_MismatchRow]

_Mode = Literal["harmonic", "modulation", "lfm"]

class _FirmwareInfo(TypedDict):
    device_code: int
    description: str
    version: str

def boards(virtual: str | None = None) -> list[_BoardEntry]: ...
def read_config(path: _Path) -> dict[str, object]: ...
def firmware_info(path: _Path) -> _FirmwareInfo: ...
def export_sequence(
    config: _Path | None = None, *, start: _Mode | None = None, channel: int | None = None
) -> list[tuple[int, int]]: ...
def save_sequence(
    path: _Path,
    config: _Path | None = None,
    *,
    start: _Mode | None = None,
    channel: int | None = None,
    format: Literal["c", "text", "batch"] = "c",
) -> int: ...
def update_firmware(
    path: _Path,
    device: int | None = None,
    progress: Callable[[str, int, int, int], object] | None = None,
    virtual: str | None = None,
    serial: str | None = None,
) -> None: ...
def forward_log(logger: logging.Logger | str | None) -> None: ...

class Settings(MutableMapping[str, float]):
    def __init__(self, board: Board) -> None: ...
    def __getitem__(self, name: str) -> float: ...
    def __setitem__(self, name: str, value: float | str) -> None: ...
    def __delitem__(self, name: str) -> None: ...
    def __iter__(self) -> Iterator[str]: ...
    def __len__(self) -> int: ...

class Board:
    def __init__(
        self,
        device: int | None = None,
        virtual: str | None = None,
        demo: bool = False,
        log: str | None = None,
        serial: str | None = None,
    ) -> None: ...
    def __enter__(self) -> Board: ...
    def __exit__(
        self,
        exc_type: type[BaseException] | None,
        exc: BaseException | None,
        tb: TracebackType | None,
    ) -> bool: ...
    def close(self) -> None: ...
    def __repr__(self) -> str: ...
    @property
    def closed(self) -> bool: ...
    @property
    def settings(self) -> Settings: ...
    def set_setting(self, name: str, value: float | str) -> None: ...
    def read(
        self, register: str, *, channel: int | None = None, profile: int | Literal["all"] | None = None
    ) -> int: ...
    def write(
        self,
        register: str,
        value: int,
        *,
        channel: int | None = None,
        profile: int | Literal["all"] | None = None,
    ) -> None: ...
    def field(
        self,
        register: str,
        field: str,
        *,
        channel: int | None = None,
        profile: int | Literal["all"] | None = None,
    ) -> int: ...
    def set_field(
        self,
        register: str,
        field: str,
        value: int,
        *,
        channel: int | None = None,
        profile: int | Literal["all"] | None = None,
    ) -> None: ...
    def dump(self) -> list[_RegisterRow]: ...
    def restore(self, snapshot: _Path | Sequence[_RegisterRow]) -> _RestoreReport: ...
    def harmonic(
        self,
        channel: int,
        freq: _Quantity,
        phase: _Quantity = 0,
        amplitude: _Quantity = 100,
        offset: _Quantity = 0,
        profile: int = 0,
    ) -> _HarmonicValues: ...
    def modulation(self, channel: int, profiles: Sequence[_ModulationProfile]) -> list[_ProducedValue]: ...
    def lfm(
        self,
        channel: int,
        *,
        start_freq1: _Quantity = ...,
        deviation1: _Quantity = ...,
        start_freq2: _Quantity = ...,
        deviation2: _Quantity = ...,
        duration1: _Quantity = ...,
        duration2: _Quantity = ...,
        duration3: _Quantity = ...,
        duration4: _Quantity = ...,
        amplitude1: _Quantity = ...,
        amplitude2: _Quantity = ...,
        amplitude3: _Quantity = ...,
        amplitude4: _Quantity = ...,
        phase1: _Quantity = ...,
        phase2: _Quantity = ...,
        phase3: _Quantity = ...,
        phase4: _Quantity = ...,
        phase_reset1: int = ...,
        phase_reset3: int = ...,
        zero_step2: int = ...,
        zero_step4: int = ...,
        signal2: int = ...,
        signal4: int = ...,
        auto_repeat: int = ...,
        pa_bypass: int = ...,
        correction: int = ...,
        correction_scale: int = ...,
        correction_min_freq: int = ...,
        sel_outputs: int = ...,
    ) -> list[_ProducedValue]: ...
    def stop(self, channel: int, mode: Literal["modulation", "lfm", "all"] = "all") -> None: ...
    def load_config(
        self,
        path: _Path,
        start: Literal["harmonic", "modulation", "lfm"] | None = None,
        channel: int | None = None,
    ) -> list[_ProducedValue] | None: ...
    def save_config(self, path: _Path, comment: str = "") -> None: ...
