#!/usr/bin/env python3
"""One register read and a full dump through the Python module on the virtual board, to set
beside virtual_board_bench (the same work in C++).

    PYTHONPATH=build/release/python /usr/bin/python3 bench/python_bench.py
"""
import timeit

import riradevir


def best_of(statement, number, repeat=5):
    return min(timeit.repeat(statement, number=number, repeat=repeat)) / number


with riradevir.Board(virtual="1") as board:
    read = best_of(lambda: board.read("SEL_REG"), number=20000)
    dump = best_of(board.dump, number=20)
    rows = len(board.dump())

print(f"read SEL_REG  {read * 1e6:9.3f} us")
print(f"dump ({rows} registers) {dump * 1e3:9.3f} ms")
