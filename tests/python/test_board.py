# Connecting, listing and closing: the context manager, and the faults a connection meets.
import pathlib
import subprocess
import sys
import threading
import time

import pytest

import riradevir


def test_version_is_the_project_version():
    major, minor, patch = riradevir.__version__.split(".")
    assert all(part.isdigit() for part in (major, minor, patch))


@pytest.mark.parametrize(
    "words, bootloader",
    [("1", False), ("boot", True), ("0x83", False)],
)
def test_boards_lists_the_virtual_board_with_its_kind(words, bootloader):
    listed = riradevir.boards(virtual=words)
    assert len(listed) == 1
    assert listed[0]["bootloader"] is bootloader
    assert listed[0]["description"]
    assert isinstance(listed[0]["entry"], int)


def test_the_context_manager_disconnects_also_on_an_exception():
    with pytest.raises(KeyError):
        with riradevir.Board(virtual="1") as board:
            raise KeyError("from the script")
    assert board.closed
    with pytest.raises(ValueError, match="closed"):
        board.read("SEL_REG")
    # The process is free for the next board.
    with riradevir.Board(virtual="1") as again:
        again.read("SEL_REG")


def test_a_board_another_board_holds_is_refused(board):
    with pytest.raises(RuntimeError, match="VB000001.*another Board"):
        riradevir.Board(virtual="1")
    with pytest.raises(RuntimeError, match="another Board"):
        riradevir.Board(virtual="1", serial="VB000001")
    # Listing goes on beside it.
    assert [b["serial"] for b in riradevir.boards(virtual="1")] == ["VB000001"]


@pytest.mark.parametrize(
    "options, message",
    [
        (dict(virtual="1,noclock"), "тактового сигнала"),
        (dict(virtual="boot"), "не подключена"),
        (dict(virtual="1", device=7), "с номером 7"),
    ],
)
def test_a_failed_connection_is_a_board_error(options, message):
    with pytest.raises(riradevir.BoardError, match=message):
        riradevir.Board(**options)
    # Nothing stays open.
    riradevir.boards(virtual="1")


def test_a_wrong_log_setup_is_refused_before_connecting():
    with pytest.raises(ValueError, match="log"):
        riradevir.Board(virtual="1", log="dest=nowhere://x")


def test_demo_mode_needs_no_board():
    with riradevir.Board(virtual="0", demo=True) as board:
        board.harmonic(1, 1e6)


def test_close_twice_is_harmless(board):
    board.close()
    board.close()
    assert board.closed


def test_calls_from_two_threads_take_turns(board):
    failures = []

    def work(channel, value):
        try:
            for _ in range(50):
                board.write("LS_CTR", value, channel=channel)
                if board.read("LS_CTR", channel=channel) != value:
                    failures.append(channel)
                board.dump()
        except Exception as error:  # pragma: no cover - reported below
            failures.append(error)

    threads = [threading.Thread(target=work, args=(c, v)) for c, v in ((1, 0x12), (2, 0x34))]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert failures == []


def test_a_board_pulled_out_is_a_board_error_and_nothing_hangs():
    # This virtual board leaves the bus a second after it was opened.
    with riradevir.Board(virtual="replug=1") as board:
        board.write("SEL_REG", 0x0102)
        time.sleep(1.2)
        started = time.monotonic()
        with pytest.raises(riradevir.BoardError, match="Отладочная плата отключена."):
            board.read("SEL_REG")
        with pytest.raises(riradevir.BoardError, match="Отладочная плата отключена."):
            board.write("SEL_REG", 0x0103)
        assert time.monotonic() - started < 1


def test_another_python_gets_a_clear_error(tmp_path):
    # The package as another Python sees it: the compiled module carries another ABI tag.
    package = tmp_path / "riradevir"
    package.mkdir()
    source = pathlib.Path(riradevir.__file__)
    (package / "__init__.py").write_text(source.read_text("utf-8"), "utf-8")
    (package / "_riradevir.cpython-399-x86_64-linux-gnu.so").write_bytes(b"")
    run = subprocess.run(
        [sys.executable, "-c", "import riradevir"],
        cwd=tmp_path,
        env={"PYTHONPATH": str(tmp_path)},
        capture_output=True,
        text=True,
    )
    assert run.returncode != 0
    assert "ImportError" in run.stderr
    assert "_riradevir.cpython-399-x86_64-linux-gnu.so" in run.stderr
    assert f"Python {sys.version_info.major}.{sys.version_info.minor}" in run.stderr


@pytest.mark.parametrize(
    "options, description, state",
    [
        (dict(virtual="1"), "'Виртуальная отладочная плата' VB000001", "open"),
        (dict(virtual="0", demo=True), "'Эмуляция устройства'", "demo"),
    ],
)
def test_repr_names_the_board_and_its_state(options, description, state):
    board = riradevir.Board(**options)
    assert repr(board) == f"<riradevir.Board {description} {state}>"
    board.close()
    assert repr(board) == f"<riradevir.Board {description} closed>"
