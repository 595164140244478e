# Several boards in one script: each Board on its own board, worked from threads of its own,
# chosen by serial number, named in the one event log, and failing alone.
import logging
import threading
import time

import pytest

import riradevir


@pytest.fixture
def two():
    with riradevir.Board(virtual="boards=2") as first, riradevir.Board(virtual="boards=2") as second:
        yield first, second


def test_two_boards_are_listed_with_their_serials_and_open_together(two):
    listed = riradevir.boards(virtual="boards=2")
    assert [(b["entry"], b["serial"]) for b in listed] == [(0, "VB000001"), (1, "VB000002")]
    first, second = two
    assert "VB000001 open" in repr(first)
    assert "VB000002 open" in repr(second)
    with pytest.raises(RuntimeError, match="another Board"):
        riradevir.Board(virtual="boards=2")


def test_two_threads_each_work_their_own_board(two, tmp_path):
    log = tmp_path / "two.log"
    first, second = two
    riradevir.Board(demo=True, log=f"dest=file://{log}").close()
    failures = []

    def work(board, base):
        try:
            for i in range(300):
                board.write("LS_Ph1", base + i % 16, channel=1)
                assert board.read("LS_Ph1", channel=1) == base + i % 16
        except BaseException as error:  # reported by the main thread
            failures.append(error)

    threads = [
        threading.Thread(target=work, args=(first, 0x1230)),
        threading.Thread(target=work, args=(second, 0x4560)),
    ]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert failures == []
    assert first.read("LS_Ph1", channel=1) == 0x1230 + 299 % 16
    assert second.read("LS_Ph1", channel=1) == 0x4560 + 299 % 16

    # Every transfer record names its board.
    writes = [line for line in log.read_bytes().decode("cp1251").splitlines() if "] W " in line]
    ones = sum("[VB000001] W " in line for line in writes)
    twos = sum("[VB000002] W " in line for line in writes)
    assert ones >= 600 and twos >= 600
    assert ones + twos == len(writes)


def test_a_board_is_chosen_by_its_serial(two):
    first, second = two
    second.close()
    with riradevir.Board(virtual="boards=2", serial="VB000002") as again:
        assert "VB000002" in repr(again)
    with pytest.raises(riradevir.BoardError, match="VB000009"):
        riradevir.Board(virtual="boards=2", serial="VB000009")
    with pytest.raises(ValueError, match="not both"):
        riradevir.Board(virtual="boards=2", serial="VB000002", device=1)


def test_one_board_unplugged_the_other_goes_on():
    with riradevir.Board(virtual="replug=1") as leaving, riradevir.Board(virtual="1") as staying:
        deadline = time.monotonic() + 5
        with pytest.raises(riradevir.BoardUnpluggedError):
            while time.monotonic() < deadline:
                leaving.read("SEL_REG")
                staying.write("SEL_REG", 0x12)
                time.sleep(0.05)
        assert staying.read("SEL_REG") == 0x12
        assert not staying.closed


def test_the_event_log_reaches_python_logging(caplog):
    riradevir.forward_log("riradevir.test")
    try:
        with caplog.at_level(logging.DEBUG, logger="riradevir.test"):
            with riradevir.Board(virtual="1") as board:
                board.read("SEL_REG")
        records = [r for r in caplog.records if r.name == "riradevir.test"]
        assert any(r.getMessage().startswith("W ") for r in records)
        assert {r.levelno for r in records} >= {logging.DEBUG, logging.INFO}
        assert all(hasattr(r, "board") and hasattr(r, "position") for r in records)
    finally:
        riradevir.forward_log(None)
    with pytest.raises(TypeError):
        riradevir.forward_log(42)
