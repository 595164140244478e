# Board options and the three modes, with the values the board produces from its codes.
import math

import pytest

import riradevir

SETTING_NAMES = {
    "clock_freq",
    "synthetik_control",
    "modulation_control",
    "transfer_method",
    "control_signals",
    "adc1",
    "adc2",
}


def test_settings_reads_all_seven(board):
    settings = dict(board.settings)
    assert set(settings) == SETTING_NAMES
    assert settings["clock_freq"] == 100e6


@pytest.mark.parametrize(
    "name, value, expected",
    [
        ("clock_freq", 120e6, 120e6),
        ("clock_freq", "0.2 GHz", 200e6),
        ("adc1", 1, 1),
        ("adc2", True, 1),
        ("transfer_method", 1, 1),
    ],
)
def test_a_setting_set_reads_back(board, name, value, expected):
    board.settings[name] = value
    assert board.settings[name] == expected


@pytest.mark.parametrize(
    "name, value, error",
    [
        ("clock_speed", 1, KeyError),
        ("adc1", 2, ValueError),
        ("synthetik_control", -1, ValueError),
        ("clock_freq", 0, ValueError),
        ("clock_freq", "fast", ValueError),
        ("clock_freq", math.nan, ValueError),
        ("clock_freq", [1], TypeError),
    ],
)
def test_a_wrong_setting_is_refused(board, name, value, error):
    with pytest.raises(error):
        board.settings[name] = value
    assert board.settings["clock_freq"] == 100e6


def test_a_new_board_starts_from_the_default_settings():
    with riradevir.Board(virtual="1") as board:
        board.settings["clock_freq"] = 150e6
    with riradevir.Board(virtual="1") as board:
        assert board.settings["clock_freq"] == 100e6


def test_harmonic_returns_what_the_codes_produce(board):
    produced = board.harmonic(1, 10_000_001.3, phase=90, amplitude=50, offset=0.1)
    assert set(produced) == {"frequency", "phase", "amplitude", "offset"}
    # The 48-bit code at 100 MHz resolves 0.36 µHz: close to, but not, the typed value.
    assert produced["frequency"] == pytest.approx(10_000_001.3, abs=1e-6)
    assert produced["phase"] == pytest.approx(90, abs=0.01)
    assert produced["amplitude"] == pytest.approx(50, abs=0.1)
    # The board holds the tone in profile 0 of channel 1.
    assert board.read("dPh", channel=1, profile=0) != 0


def test_the_produced_frequency_follows_the_clock(board):
    board.settings["clock_freq"] = 1e6
    produced = board.harmonic(2, 100_000.4)["frequency"]
    step = 1e6 / 2**48
    assert abs(produced - 100_000.4) <= step
    assert produced != 100_000.4


@pytest.mark.parametrize(
    "numbers, texts",
    [
        (dict(freq=10e6, phase=45, amplitude=50.118723), dict(freq="10 MHz", phase="45 deg", amplitude="-6 dB")),
        (dict(freq=2500.0), dict(freq="2.5 KHz")),
        (dict(freq=1.5e6), dict(freq="1.5 МГц")),
    ],
)
def test_texts_with_units_mean_what_numbers_in_base_units_mean(board, numbers, texts):
    assert board.harmonic(1, **texts) == pytest.approx(board.harmonic(1, **numbers), rel=1e-6)


@pytest.mark.parametrize(
    "arguments, error",
    [
        (dict(channel=3, freq=1e6), ValueError),
        (dict(channel=1, freq="ten"), ValueError),
        (dict(channel=1, freq=math.inf), ValueError),
        (dict(channel=1, freq=1e6, profile=64), ValueError),
        (dict(channel=1, freq=1e6, phase="90 parsecs"), ValueError),
        (dict(channel=1, freq=None), TypeError),
    ],
)
def test_harmonic_refuses_wrong_arguments_before_sending(board, arguments, error):
    board.write("SEL_REG", 0x0102)
    with pytest.raises(error):
        board.harmonic(**arguments)
    assert board.read("SEL_REG") == 0x0102


def test_modulation_returns_every_profile_produced(board):
    values = board.modulation(
        2,
        [
            {"frequency": 1e6, "duration": 300e-6},
            {"frequency": "2 MHz", "amplitude": "-6 dB", "duration": "250 мкс"},
        ],
    )
    durations = [v for v in values if v["quantity"] == "duration"]
    assert [d["typed"] for d in durations] == pytest.approx([300e-6, 250e-6])
    frequencies = [v["produced"] for v in values if v["quantity"] == "frequency"]
    assert frequencies == pytest.approx([1e6, 2e6], abs=1e-3)
    assert all(v["caption"] for v in values)
    board.stop(2, mode="modulation")


@pytest.mark.parametrize(
    "profiles, error",
    [
        ([], ValueError),
        ([{"frequency": 1e6}] * 65, ValueError),
        ([{"phase": 1}], ValueError),
        ([{"frequency": 1e6, "colour": 1}], ValueError),
        ([{"frequency": 1e6, "duration": 1e6}], ValueError),  # beyond the counter
        ([1e6], TypeError),
    ],
)
def test_modulation_refuses_wrong_profiles(board, profiles, error):
    with pytest.raises(error):
        board.modulation(1, profiles)


def test_lfm_takes_every_parameter_and_returns_the_stages(board):
    values = board.lfm(
        1,
        start_freq1="5 MHz",
        deviation1=1e6,
        duration2=50e-6,
        amplitude3="-3 dB",
        phase4=30,
        signal2=1,
        auto_repeat=0,
        correction_scale=15,
        sel_outputs=2,
    )
    assert len(values) >= 8
    captions = " ".join(v["caption"] for v in values)
    assert "2" in captions and "4" in captions
    first = next(v for v in values if v["quantity"] == "frequency")
    assert first["typed"] == pytest.approx(5e6)
    board.stop(1, mode="lfm")
    board.stop(1)


@pytest.mark.parametrize(
    "options, error",
    [
        (dict(durations=1), TypeError),
        (dict(duration5=1e-6), TypeError),
        (dict(signal2=2), ValueError),
        (dict(correction_scale=16), ValueError),
        (dict(sel_outputs=3), ValueError),
        (dict(start_freq1=[1]), TypeError),
    ],
)
def test_lfm_refuses_wrong_parameters(board, options, error):
    with pytest.raises(error):
        board.lfm(1, **options)


def test_stop_refuses_an_unknown_mode(board):
    with pytest.raises(ValueError):
        board.stop(1, mode="everything")
