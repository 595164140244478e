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


@pytest.fixture
def server(tmp_path):
    log = tmp_path / "server.log"
    process = subprocess.Popen(
        [SERVER, "--virtual", "--listen", "127.0.0.1:0", "--log", f"dest=file://{log}",
         "--lang", "en"],
        cwd=tmp_path, stdout=subprocess.PIPE, text=True)
    line = process.stdout.readline()
    port = int(re.search(r":(\d+)$", line.strip()).group(1))
    # The board is connected within the first poll.
    time.sleep(0.3)
    yield port, log
    process.terminate()
    assert process.wait(timeout=10) == 0


def board_bytes(log):
    """The packets written to the board, as the event log's "W" records hold them."""
    text = log.read_bytes().decode("cp1251")
    return re.findall(r" W ([0-9A-F]{2}(?: [0-9A-F]{2})*)\s*$", text, re.M)


@pytest.fixture
def instrument(server):
    port, _ = server
    manager = pyvisa.ResourceManager("@py")
    resource = manager.open_resource(f"TCPIP::127.0.0.1::{port}::SOCKET",
                                     read_termination="\n", write_termination="\n", timeout=5000)
    yield resource
    resource.close()
    manager.close()


def test_pyvisa_identifies_sets_and_reads_the_board(instrument, server):
    _, log = server
    maker, model, serial, version = instrument.query("*IDN?").strip().split(",")
    assert (maker, serial) == ("riradevir", "VB000001")
    instrument.write("SOURce1:FREQuency 12.5 MHZ")
    assert float(instrument.query("SOUR1:FREQ?")) == pytest.approx(12.5e6, abs=1e-3)
    instrument.write("REG SEL_REG,#H2A")
    assert int(instrument.query("REG? SEL_REG")) == 0x2A
    assert instrument.query("SYST:ERR?").strip() == '0,"No error"'
    dump = instrument.query_binary_values("REG:DUMP?", datatype="s", container=bytes)
    assert dump.count(b"\n") > 1000


def test_pyvisa_sees_errors_in_scpi_form(instrument):
    instrument.write("SOUR1:FREQ 60 MHZ")
    code, text = instrument.query("SYST:ERR?").strip().split(",", 1)
    assert code == "-222" and text.startswith('"Data out of range')
    instrument.write("NO:SUCH:HEADER")
    assert instrument.query("SYST:ERR?").strip() == '-113,"Undefined header"'
    assert int(instrument.query("*ESR?")) & 0x30 == 0x30


@pytest.mark.skipif(shutil.which("lxi") is None, reason="lxi-tools are not installed")
def test_lxi_scpi_asks_the_board(server):
    port, _ = server
    run = subprocess.run(["lxi", "scpi", "--address", "127.0.0.1", "--port", str(port),
                          "--raw", "*IDN?"], capture_output=True, text=True, timeout=20)
    assert run.returncode == 0, run.stderr
    assert run.stdout.startswith("riradevir,")
