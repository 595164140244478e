# The server driven by clients nobody here wrote: PyVISA over its pure-Python backend and
# lxi-tools' `lxi scpi`, against the virtual board, with the board's bytes read back from the
# event log.
import os
import re
import shutil
import subprocess
import time

import pytest
import pyvisa

SERVER = os.environ["RIRADEVIR_SERVER"]


def start_server(tmp_path, words="1"):
    log = tmp_path / "server.log"
    process = subprocess.Popen(
        [SERVER, f"--virtual={words}", "--listen", "127.0.0.1:0", "--log", f"dest=file://{log}",
         "--lang", "en"],
        cwd=tmp_path, stdout=subprocess.PIPE, text=True)
    line = process.stdout.readline()
    port = int(re.search(r":(\d+)$", line.strip()).group(1))
    # The board is connected at the first poll; a slow (sanitized) build may take a while.
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        if log.exists() and "Сервер подключён к плате" in log.read_bytes().decode("cp1251"):
            break
        time.sleep(0.05)
    return process, port, log


@pytest.fixture
def server(tmp_path):
    process, port, log = start_server(tmp_path)
    yield port, log
    process.terminate()
    assert process.wait(timeout=10) == 0


def open_instrument(manager, port):
    return manager.open_resource(f"TCPIP::127.0.0.1::{port}::SOCKET",
                                 read_termination="\n", write_termination="\n", timeout=5000)


def board_bytes(log):
    """The packets written to the board, as the event log's "W" records hold them."""
    text = log.read_bytes().decode("cp1251")
    return re.findall(r" W ([0-9A-F]{2}(?: [0-9A-F]{2})*)\s*$", text, re.M)


@pytest.fixture
def instrument(server):
    port, _ = server
    manager = pyvisa.ResourceManager("@py")
    resource = open_instrument(manager, port)
    yield resource
    resource.close()
    manager.close()


def test_pyvisa_identifies_sets_and_reads_the_board(instrument, server):
    _, log = server
    maker, model, serial, version = instrument.query("*IDN?").strip().split(",")
    assert (maker, serial) == ("riradevir", "VB000001")

    # 12.5 MHz of a 100 MHz clock is the code 2^45: the profile's three frequency registers.
    instrument.write("SOURce1:FREQuency 12.5 MHZ;:OUTPut1 ON")
    assert instrument.query("SOUR1:FREQ?;:OUTP1?").strip() == "12500000;1"
    sent = board_bytes(log)
    start = sent.index("20 14 00 00 00")
    assert sent[start:start + 3] == ["20 14 00 00 00", "20 14 01 00 00", "20 14 02 20 00"]

    # The query is answered once the write before it is done.
    instrument.write("REG SEL_REG,#H2A")
    assert int(instrument.query("REG? SEL_REG")) == 0x2A
    assert board_bytes(log)[-2:] == ["20 00 02 00 2A", "10 00 02"]
    assert instrument.query("SYST:ERR?").strip() == '0,"No error"'
    dump = instrument.query_binary_values("REG:DUMP?", datatype="s", container=bytes)
    assert dump.count(b"\n") == 873  # every register of the chip map, a line each


def test_pyvisa_starts_a_list(instrument, server):
    _, log = server
    instrument.write("SOUR1:LIST:FREQ 1 MHZ,2 MHZ;DWEL 30 US;:SOUR1:FREQ:MODE LIST;:OUTP1 ON")
    assert instrument.query("SOUR1:LIST:POIN?;:OUTP1?").strip() == "2;1"
    sent = board_bytes(log)
    # Each profile's dwell as the microcontroller counts it (10 steps of 3 us), then the start.
    first = sent.index("30 00 00 00 0A")
    assert sent.index("30 01 00 00 0A") > first
    assert "40" in sent[sent.index("30 01 00 00 0A"):]


def test_pyvisa_sees_errors_in_scpi_form(instrument):
    instrument.write("SOUR1:FREQ 60 MHZ")
    assert instrument.query("SYST:ERR?").strip() == (
        '-222,"Data out of range; Frequency 60 MHz is out of range: from 0 MHz to below 50 MHz'
        ' at a clock of 100 MHz."')
    instrument.write("NO:SUCH:HEADER")
    assert instrument.query("SYST:ERR?").strip() == '-113,"Undefined header"'
    assert int(instrument.query("*ESR?")) & 0x30 == 0x30


def test_a_board_that_leaves_and_comes_back(tmp_path):
    # replug=1: a second after each connection the board leaves the bus, and is back a second
    # later; the server goes on and connects again.
    process, port, log = start_server(tmp_path, "replug=1")
    manager = pyvisa.ResourceManager("@py")
    client = open_instrument(manager, port)
    try:
        # Served (no error), then unplugged (error 2), then served again once it is back.
        seen = []
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and seen[-3:] != ["0", "2", "0"]:
            client.write("REG SEL_REG,5")
            code = client.query("SYST:ERR?").split(",")[0]
            if not seen or seen[-1] != code:
                seen.append(code)
            time.sleep(0.05)
        assert seen[-3:] == ["0", "2", "0"], seen
        assert "Плата покинула шину" in log.read_bytes().decode("cp1251")
    finally:
        client.close()
        manager.close()
        process.terminate()
        process.wait(timeout=10)


@pytest.mark.skipif(shutil.which("lxi") is None, reason="lxi-tools are not installed")
def test_lxi_scpi_asks_the_board(server):
    port, _ = server
    run = subprocess.run(["lxi", "scpi", "--address", "127.0.0.1", "--port", str(port),
                          "--raw", "*IDN?"], capture_output=True, text=True, timeout=20)
    assert run.returncode == 0, run.stderr
    assert run.stdout.startswith("riradevir,")
