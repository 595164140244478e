# Configuration files with and without a board, and firmware images on a board in its
# bootloader. Images are real Intel HEX files made by srec_cat.
import pytest

import riradevir
from hex_files import make_hex


def test_a_saved_configuration_reads_back_without_a_board(board, tmp_path):
    board.settings["clock_freq"] = 125e6
    board.harmonic(2, "7 MHz", phase=30, amplitude=40, profile=5)
    board.modulation(1, [{"frequency": 1e6, "duration": 200e-6}, {"frequency": 3e6}])
    board.lfm(1, start_freq2="30 MHz", duration3=400e-6)
    path = tmp_path / "bench.ebs"
    board.save_config(path, comment="Стенд 3")

    config = riradevir.read_config(path)
    assert config["comment"] == "Стенд 3"
    assert config["settings"]["clock_freq"] == 125e6
    second = config["channels"][1]
    assert second["harmonic_profile"] == 5
    assert second["profiles"][5]["frequency"] == pytest.approx(7e6)
    assert second["profiles"][5]["amplitude"] == pytest.approx(40)
    first = config["channels"][0]
    assert [r["profile"] for r in first["modulation"]] == [0, 1]
    assert [r["duration"] for r in first["modulation"]] == pytest.approx([200e-6, 100e-6])
    assert first["lfm"]["start_freq2"] == pytest.approx(30e6)
    assert first["lfm"]["durations"][2] == pytest.approx(400e-6)


def test_a_configuration_loads_and_starts_its_mode(board, tmp_path):
    board.settings["clock_freq"] = 125e6
    board.harmonic(2, "7 MHz", profile=5)
    path = tmp_path / "bench.ebs"
    board.save_config(path)
    assert riradevir.read_config(path)["comment"] == "Без комментариев"

    board.close()
    with riradevir.Board(virtual="1") as fresh:
        values = fresh.load_config(path, start="harmonic", channel=2)
        assert fresh.settings["clock_freq"] == 125e6
        produced = next(v for v in values if v["quantity"] == "frequency")
        assert produced["produced"] == pytest.approx(7e6, abs=1e-3)
        assert fresh.load_config(path) is None


@pytest.mark.parametrize(
    "content, error",
    [
        (None, FileNotFoundError),
        (b"", riradevir.FileFormatError),
        (b"\x03\x00\x00\x000.9 and more", riradevir.FileFormatError),
    ],
)
def test_files_that_are_no_configuration(board, tmp_path, content, error):
    path = tmp_path / "broken.ebs"
    if content is not None:
        path.write_bytes(content)
    board.write("SEL_REG", 0x0102)
    with pytest.raises(error) as raised:
        board.load_config(path)
    assert isinstance(raised.value, OSError)
    with pytest.raises(error):
        riradevir.read_config(path)
    assert board.read("SEL_REG") == 0x0102


def test_load_config_refuses_a_start_without_a_channel(board, tmp_path):
    path = tmp_path / "c.ebs"
    board.save_config(path)
    with pytest.raises(ValueError):
        board.load_config(path, start="harmonic")
    with pytest.raises(ValueError):
        board.load_config(path, start="sweep", channel=1)


def test_save_config_into_a_missing_folder_is_an_os_error(board, tmp_path):
    with pytest.raises(OSError):
        board.save_config(tmp_path / "no" / "such.ebs")


def test_firmware_info_describes_an_image(image):
    assert riradevir.firmware_info(image) == {
        "device_code": 0x84,
        "description": "C8051F34x with 64k Flash",
        "version": "1.5",
    }


def test_an_update_goes_page_by_page_and_signs(image):
    steps = []
    riradevir.update_firmware(image, virtual="boot", progress=lambda *step: steps.append(step))
    assert steps == [
        ("erase", 124, 0, 3),
        ("write", 9, 1, 3),
        ("write", 10, 2, 3),
        ("write", 124, 3, 3),
        ("sign", 124, 3, 3),
    ]


def test_an_exception_in_progress_stops_the_update(image):
    def progress(step, page, done, total):
        if step == "write":
            raise InterruptedError("operator")

    with pytest.raises(InterruptedError):
        riradevir.update_firmware(image, virtual="boot", progress=progress)
    # Nothing stays open.
    riradevir.boards(virtual="1")


@pytest.mark.parametrize(
    "options, error",
    [
        (dict(virtual="1"), riradevir.BoardError),  # no board in its bootloader
        (dict(virtual="boot", device=5), riradevir.BoardError),
    ],
)
def test_an_update_needs_a_board_in_its_bootloader(image, options, error):
    with pytest.raises(error, match="в режиме обновления"):
        riradevir.update_firmware(image, **options)


def test_an_image_that_cannot_be_read_never_reaches_the_board(tmp_path):
    odd = make_hex(tmp_path, [(100 * 512 + 507, [0x84, 0x01, 0x05])], name="odd.hex")
    with pytest.raises(riradevir.FileFormatError):
        riradevir.firmware_info(odd)
    with pytest.raises(riradevir.FileFormatError):
        riradevir.update_firmware(odd, virtual="boot")
    with pytest.raises(FileNotFoundError):
        riradevir.update_firmware(tmp_path / "missing.hex", virtual="boot")


def test_a_file_format_error_says_why_and_names_the_file(tmp_path):
    path = tmp_path / "text.ebs"
    path.write_bytes(b"plain text")
    with pytest.raises(riradevir.FileFormatError) as refusal:
        riradevir.read_config(path)
    text = str(refusal.value)
    assert "None" not in text and "Errno" not in text
    assert text.startswith("Файл сохраненного профиля") and text.endswith(str(path))
    assert refusal.value.filename == str(path)
