"""The values of the shared table given to the module: taken, or refused with ValueError
carrying the rule's message before anything reaches the board."""
import json
import os
import subprocess
import sys
import pathlib

import pytest

import riradevir

CASES = json.loads(
    (pathlib.Path(__file__).parent.parent / "common" / "value_rule_cases.json").read_text("utf-8")
)["cases"]

# The module's names where they differ from the table's (which are the command line's).
NAMES = {"freq": "frequency", "amp": "amplitude", "amp1": "amplitude1"}
WHOLE = {"correction_scale", "correction_min_freq", "sel_outputs"}


def give(board, case):
    mode, param, value = case["mode"], case["param"], case["value"]
    if mode == "write":
        return board.write(param, int(value, 0))
    if mode == "harmonic":
        arguments = {"freq": "10 MHz"}
        arguments["freq" if param == "freq" else NAMES.get(param, param)] = value
        return board.harmonic(1, **arguments)
    if mode == "modulation":
        profile = {"frequency": "10 MHz", "duration": "300 us"}
        profile[NAMES.get(param, param)] = value
        return board.modulation(1, [profile])
    return board.lfm(1, **{NAMES.get(param, param): int(value) if param in WHOLE else value})


@pytest.mark.parametrize("case", CASES, ids=[f"{c['mode']} {c['param']} {c['value']}" for c in CASES])
def test_the_module_takes_and_refuses_as_the_table_says(board, case):
    board.write("SEL_REG", 0x0102)
    before = board.dump()
    if case["refused"] is None:
        produced = give(board, case)
        if case["mode"] == "harmonic":
            # What the board makes of a tone it takes lies between 0 and half the clock.
            assert 0 <= produced["frequency"] < 50e6
        return
    with pytest.raises(ValueError) as refusal:
        give(board, case)
    assert case["refused"] in str(refusal.value)
    assert board.dump() == before


def test_a_file_holding_an_impossible_value_is_refused_naming_it(board, tmp_path):
    good = tmp_path / "good.ebs"
    board.save_config(str(good))
    data = bytearray(good.read_bytes())
    # The last four bytes are channel 2's correction bound, just before them its scale.
    data[-8:-4] = (16).to_bytes(4, "little")
    bad = tmp_path / "scale.ebs"
    bad.write_bytes(bytes(data))
    before = board.dump()
    with pytest.raises(riradevir.FileFormatError) as refusal:
        board.load_config(str(bad))
    assert (
        f"Файл конфигурации {bad} содержит недопустимое значение. Канал 2: Масштаб диапазона "
        "коррекции 16 вне допустимых пределов: от 0 до 15." in str(refusal.value)
    )
    assert board.dump() == before


def test_messages_follow_the_language(tmp_path):
    # The language is chosen when the module is imported: RIRADEVIR_LANG, as for every face.
    script = (
        "import riradevir\n"
        "with riradevir.Board(virtual='1') as board:\n"
        "    try:\n"
        "        board.harmonic(1, '60 MHz')\n"
        "    except ValueError as refusal:\n"
        "        print(refusal)\n"
        "    open('text.ebs', 'w').write('plain text')\n"
        "    try:\n"
        "        board.load_config('text.ebs')\n"
        "    except riradevir.FileFormatError as refusal:\n"
        "        print(refusal)\n"
    )
    for language, frequency in (
        ("en", "Frequency 60 MHz is out of range"),
        ("ru", "Частота 60 MHz вне допустимых пределов"),
    ):
        run = subprocess.run(
            [sys.executable, "-c", script],
            cwd=tmp_path,
            env={**os.environ, "RIRADEVIR_LANG": language},
            capture_output=True,
            text=True,
        )
        assert run.returncode == 0, run.stderr
        assert frequency in run.stdout
        if language == "en":
            assert not any("\u0400" <= letter <= "\u04ff" for letter in run.stdout), run.stdout
