import pytest

import riradevir


@pytest.fixture
def board():
    with riradevir.Board(virtual="1") as opened:
        yield opened
