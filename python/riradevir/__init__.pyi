from collections.abc import Callable, Iterator, MutableMapping, Sequence
from os import PathLike
from types import TracebackType
from typing import Literal, TypedDict

__version__: str

Quantity = float | str
Path = str | PathLike[str]

class BoardError(Exception):
    status: int | None
    status_text: str | None

class BoardUnpluggedError(BoardError): ...
class ClockMissingError(BoardError): ...
class SwitchPositionError(BoardError): ...
class LinkError(BoardError): ...
class FirmwareError(BoardError): ...

class FileFormatError(OSError): ...

class BoardEntry(TypedDict):
    entry: int
    description: str
    bootloader: bool

class RegisterRow(TypedDict):
    name: str
    channel: int | None
    profile: int | Literal["all"] | None
    address: int
    value: int | None

class HarmonicValues(TypedDict):
    frequency: float
    phase: float
    amplitude: float
    offset: float

class ProducedValue(TypedDict):
    caption: str
    quantity: Literal["frequency", "phase", "amplitude", "offset", "duration"]
    typed: float
    produced: float
    step: float

class ModulationProfile(TypedDict, total=False):
    frequency: Quantity
    phase: Quantity
    amplitude: Quantity
    offset: Quantity
    duration: Quantity

class FirmwareInfo(TypedDict):
    device_code: int
    description: str
    version: str

def boards(virtual: str | None = None) -> list[BoardEntry]: ...
def read_config(path: Path) -> dict[str, object]: ...
def firmware_info(path: Path) -> FirmwareInfo: ...
def update_firmware(
    path: Path,
    device: int | None = None,
    progress: Callable[[str, int, int, int], object] | None = None,
    virtual: str | None = None,
) -> None: ...

class Settings(MutableMapping[str, float]):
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
    def dump(self) -> list[RegisterRow]: ...
    def harmonic(
        self,
        channel: int,
        freq: Quantity,
        phase: Quantity = 0,
        amplitude: Quantity = 100,
        offset: Quantity = 0,
        profile: int = 0,
    ) -> HarmonicValues: ...
    def modulation(self, channel: int, profiles: Sequence[ModulationProfile]) -> list[ProducedValue]: ...
    def lfm(
        self,
        channel: int,
        *,
        start_freq1: Quantity = ...,
        deviation1: Quantity = ...,
        start_freq2: Quantity = ...,
        deviation2: Quantity = ...,
        duration1: Quantity = ...,
        duration2: Quantity = ...,
        duration3: Quantity = ...,
        duration4: Quantity = ...,
        amplitude1: Quantity = ...,
        amplitude2: Quantity = ...,
        amplitude3: Quantity = ...,
        amplitude4: Quantity = ...,
        phase1: Quantity = ...,
        phase2: Quantity = ...,
        phase3: Quantity = ...,
        phase4: Quantity = ...,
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
    ) -> list[ProducedValue]: ...
    def stop(self, channel: int, mode: Literal["modulation", "lfm", "all"] = "all") -> None: ...
    def load_config(
        self,
        path: Path,
        start: Literal["harmonic", "modulation", "lfm"] | None = None,
        channel: int | None = None,
    ) -> list[ProducedValue] | None: ...
    def save_config(self, path: Path, comment: str = "") -> None: ...
