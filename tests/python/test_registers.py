# Registers, groups and fields by name on the virtual board, and the arguments refused before
# anything is sent.
import pytest

import riradevir


@pytest.mark.parametrize(
    "name, value, place",
    [
        ("SEL_REG", 0x0203, {}),
        ("sel_reg", 0x0101, {}),  # any case
        ("LS_CTR", 0x8001, {"channel": 2}),
        ("Mul", 0x1234, {"channel": 1, "profile": 63}),
        ("LS_F1", 0x123456789ABC, {"channel": 2}),  # a group: 48 bits in three registers
    ],
)
def test_what_is_written_reads_back(board, name, value, place):
    board.write(name, value, **place)
    assert board.read(name, **place) == value


def test_a_group_is_its_three_registers(board):
    board.write("LS_F1", 0x123456789ABC, channel=1)
    assert board.read("LS_F1_LOW", channel=1) == 0x9ABC
    assert board.read("LS_F1_MID", channel=1) == 0x5678
    assert board.read("LS_F1_HIGH", channel=1) == 0x1234
    # The other channel's copy is another register.
    assert board.read("LS_F1", channel=2) != 0x123456789ABC


def test_a_profile_register_of_one_profile_leaves_the_others(board):
    board.write("Mul", 0x1111, channel=1, profile=3)
    board.write("Mul", 0x2222, channel=1, profile=4)
    assert board.read("Mul", channel=1, profile=3) == 0x1111


def test_fields_by_name_or_label(board):
    board.write("SEL_REG", 0)
    board.set_field("SEL_REG", "Pr_2", 0x2A)
    assert board.read("SEL_REG") == 0x2A << 8
    assert board.field("SEL_REG", "[13:8] pr_2") == 0x2A
    # The other bits stay as the board holds them.
    board.set_field("SEL_REG", "Pr_1", 5)
    assert board.read("SEL_REG") == 0x2A << 8 | 5


@pytest.mark.parametrize(
    "call, message",
    [
        (lambda b: b.read("NO_SUCH"), "Регистр не найден"),
        (lambda b: b.read("99999"), "Регистр не найден"),
        (lambda b: b.read("LS_CTR"), "channel"),
        (lambda b: b.read("SEL_REG", channel=1), "common"),
        (lambda b: b.read("LS_CTR", channel=3), "channel"),
        (lambda b: b.read("Mul", channel=1), "profile"),
        (lambda b: b.read("Mul", channel=1, profile=64), "profile"),
        (lambda b: b.read("Mul", channel=1, profile="every"), "profile"),
        (lambda b: b.read("LS_CTR", channel=1, profile=0), "no profile"),
        (lambda b: b.read("SWRST"), "cannot be read"),
        (lambda b: b.read("Mul", channel=1, profile="all"), "cannot be read"),
        (lambda b: b.write("DEVID", 1), "cannot be written"),
        (
            lambda b: b.write("SEL_REG", 0x10000),
            "Значение регистра SEL_REG 65536 вне допустимых пределов: от 0 до 65535",
        ),
        (lambda b: b.write("SEL_REG", -1), "Значение регистра SEL_REG -1 вне допустимых"),
        (
            lambda b: b.write("LS_F1", 1 << 48, channel=1),
            "Значение регистра LS_F1 281474976710656 вне допустимых пределов: от 0 до 281474976710655",
        ),
        (lambda b: b.write("SEL_REG", 1 << 2000), "Значение регистра SEL_REG inf вне"),
        (lambda b: b.field("SEL_REG", "nothing"), "no field"),
        (lambda b: b.field("LS_F1", "x", channel=1), "group"),
        (
            lambda b: b.set_field("SEL_REG", "Pr_1", 64),
            "Значение поля Pr_1 64 вне допустимых пределов: от 0 до 63",
        ),
        (lambda b: b.set_field("SEL_REG", "Pr_1", -1), "Значение поля Pr_1 -1 вне"),
    ],
)
def test_wrong_arguments_are_value_errors(board, call, message):
    board.write("SEL_REG", 0x0102)
    with pytest.raises(ValueError, match=message):
        call(board)
    assert board.read("SEL_REG") == 0x0102


def test_dump_lists_every_register_with_its_value(board):
    board.write("LS_CTR", 0x0042, channel=2)
    board.write("Mul", 0x0777, channel=1, profile="all")
    rows = board.dump()
    assert set(rows[0]) == {"name", "channel", "profile", "address", "value"}
    by_key = {(r["name"], r["channel"], r["profile"]): r for r in rows}
    assert len(by_key) == len(rows)
    assert by_key[("LS_CTR", 2, None)]["value"] == 0x0042
    assert by_key[("Mul", 1, 17)]["value"] == 0x0777  # the all-profiles set wrote profile 17
    assert by_key[("Mul", 1, "all")]["value"] is None  # write-only
    assert by_key[("SWRST", None, None)]["value"] is None
    assert by_key[("DEVID", None, None)]["value"] is not None


def test_a_dump_compared_before_and_after_shows_the_change(board):
    before = board.dump()
    board.write("LS_CRFMIN", 0x0ABC, channel=1)
    after = board.dump()
    changed = [(a["name"], a["channel"]) for b, a in zip(before, after) if a["value"] != b["value"]]
    assert changed == [("LS_CRFMIN", 1)]
