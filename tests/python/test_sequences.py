# The register write sequence and register snapshots from Python: an exported batch replayed
# through Board.write on a fresh board gives the state a configuration gives, and a snapshot put
# back after a series of changes gives the first dump again.
import json
import shlex

import pytest

import riradevir


def fresh_board():
    # Once no Board holds it, the virtual bus is made anew: a freshly powered board.
    return riradevir.Board(virtual="1")


def replay(board, batch):
    """What a user's script would do with the batch form: each write line through Board.write."""
    writes = 0
    for line in batch.splitlines():
        words = shlex.split(line, comments=True)
        if not words:
            continue
        assert words[0] == "write", line
        place = {}
        for option, value in zip(words[3::2], words[4::2]):
            key = option.lstrip("-")
            place[key] = value if value == "all" else int(value)
        board.write(words[1], int(words[2], 16), **place)
        writes += 1
    return writes


@pytest.mark.parametrize("start, channel", [(None, None), ("harmonic", 1), ("lfm", 2)])
def test_an_exported_batch_replayed_gives_the_configurations_state(tmp_path, start, channel):
    config = tmp_path / "bench.ebs"
    with fresh_board() as board:
        board.set_setting("adc2", 1)
        board.lfm(2, deviation1="4 MHz", auto_repeat=0)
        board.harmonic(1, freq="7.5 MHz", amplitude="50 %")
        board.save_config(config)

    writes = riradevir.export_sequence(config, start=start, channel=channel)
    batch = tmp_path / "bench.batch"
    assert riradevir.save_sequence(batch, config, start=start, channel=channel, format="batch") == len(
        writes
    )
    assert writes[:2] == [(0x0002, 0x0001), (0x0002, 0x0000)]  # the clock test

    with fresh_board() as board:
        board.load_config(config, start=start, channel=channel)
        loaded = board.dump()
    with fresh_board() as board:
        assert replay(board, batch.read_text()) == len(writes)
        assert board.dump() == loaded


def test_each_format_is_written_and_refusals_come_first(tmp_path):
    header = tmp_path / "sequence.h"
    count = riradevir.save_sequence(header, start="lfm", channel=1)
    assert f"#define RIRADEVIR_WRITE_COUNT {count}u" in header.read_text()
    text = tmp_path / "sequence.txt"
    riradevir.save_sequence(text, format="text")
    assert "0x0002 0x0001  # SEL_REG" in text.read_text()

    with pytest.raises(ValueError, match="start and channel"):
        riradevir.export_sequence(start="lfm")
    with pytest.raises(ValueError, match="format"):
        riradevir.save_sequence(tmp_path / "x", format="hex")
    with pytest.raises(FileNotFoundError):
        riradevir.export_sequence(tmp_path / "missing.ebs")
    assert not (tmp_path / "x").exists()


def test_restore_gives_back_the_dump_after_a_series_of_changes(board, tmp_path):
    board.harmonic(1, freq="12 MHz")
    snapshot = board.dump()
    board.lfm(2, deviation1="3 MHz")
    board.write("ROUTE", 0xF3)
    board.write("Ph", 0x2222, channel=1, profile="all")
    board.set_field("LINK", "on", 1)
    assert board.dump() != snapshot

    report = board.restore(snapshot)
    assert report["mismatches"] == []
    assert report["written"] > 64
    assert board.dump() == snapshot

    # A dump's file (JSON lines, as riradevir-cli dump --json writes it) is a snapshot too.
    path = tmp_path / "snapshot.json"
    path.write_text("".join(json.dumps(row) + "\n" for row in snapshot))
    board.write("TC_L", 0x1234)
    again = board.restore(path)
    assert again["written"] == 1
    assert board.dump() == snapshot


@pytest.mark.parametrize(
    "rows, message",
    [
        ([{"name": "FREQ_TUNE", "channel": 1, "profile": None, "value": 1}], "FREQ_TUNE 1 -"),
        ([{"name": "CTR", "channel": 2, "profile": None, "value": 1}], "CTR 2 -"),
        ([{"name": "CTR", "channel": None, "profile": None, "value": 0x10000}], "0..0xFFFF"),
        ([{"name": "CTR"}], "no 'channel'"),
        (None, "no register"),
    ],
)
def test_a_snapshot_the_chip_does_not_allow_changes_nothing(board, rows, message):
    board.write("CTR", 0x3000)
    # The row before the wrong one would be written, were the snapshot not checked whole first.
    first = [{"name": "CTR", "channel": None, "profile": None, "value": 0}]
    with pytest.raises(ValueError, match=message):
        board.restore(first + rows if rows is not None else [])
    assert board.read("CTR") == 0x3000
