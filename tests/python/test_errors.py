# The kinds of BoardError, raised for real by the virtual board: each where its fault happens,
# of its own class and no other, and still caught by `except BoardError`. A USB status and a
# failed firmware step cannot be provoked here; tests/python/error_kinds_test.cpp covers them.
import time

import pytest

import riradevir

KINDS = [
    riradevir.BoardUnpluggedError,
    riradevir.ClockMissingError,
    riradevir.SwitchPositionError,
    riradevir.LinkError,
    riradevir.FirmwareError,
]


@pytest.mark.parametrize("kind", KINDS, ids=lambda kind: kind.__name__)
def test_every_kind_is_a_board_error_of_the_package(kind):
    assert issubclass(kind, riradevir.BoardError)
    assert kind.__module__ == "riradevir"
    assert kind.__doc__


def no_clock(image):
    riradevir.Board(virtual="1,noclock")


def dds_control_wants_ext(image):
    # The virtual board comes with both slide switches at MC.
    with riradevir.Board(virtual="1") as board:
        board.set_setting("synthetik_control", 1)


def modulation_control_wants_ext(image):
    with riradevir.Board(virtual="1") as board:
        board.settings["modulation_control"] = 1


def pulled_out(image):
    # This virtual board leaves the bus a second after it was opened.
    with riradevir.Board(virtual="replug=1") as board:
        time.sleep(1.2)
        board.read("SEL_REG")


def pulled_out_during_an_update(image):
    def progress(step, page, done, total):
        if step == "erase":
            time.sleep(1.2)

    riradevir.update_firmware(image, virtual="boot,replug=1", progress=progress)


def no_board(image):
    riradevir.Board(virtual="boot")


@pytest.mark.parametrize(
    "fault, kind, message",
    [
        (no_clock, riradevir.ClockMissingError, "тактового сигнала"),
        (dds_control_wants_ext, riradevir.SwitchPositionError, "XS2 в положение EXT"),
        (modulation_control_wants_ext, riradevir.SwitchPositionError, "XS3 в положение EXT"),
        (pulled_out, riradevir.BoardUnpluggedError, "Отладочная плата отключена."),
        # Not a FirmwareError: what the user has to do is plug the board in.
        (pulled_out_during_an_update, riradevir.BoardUnpluggedError, "Отладочная плата отключена."),
        # A fault without a kind of its own stays a plain BoardError.
        (no_board, riradevir.BoardError, "не подключена"),
    ],
    ids=lambda value: getattr(value, "__name__", None),
)
def test_each_fault_raises_its_kind(image, fault, kind, message):
    with pytest.raises(riradevir.BoardError, match=message) as raised:
        fault(image)
    assert type(raised.value) is kind
    # Only a USB failure carries a status.
    assert raised.value.status is None and raised.value.status_text is None
    # Nothing stays open.
    riradevir.boards(virtual="1")
