import random

import pytest

import riradevir
from hex_files import make_hex


@pytest.fixture
def board():
    with riradevir.Board(virtual="1") as opened:
        yield opened


@pytest.fixture
def image(tmp_path):
    # Code in pages 9 and 10; device code 0x84 and version 1.5 end page 124.
    code = bytes(random.Random(18).randrange(256) for _ in range(1024))
    return make_hex(tmp_path, [(0x1200, code), (0xF9FB, [0x84, 0x01, 0x05])])
