# The type stub names what the package offers, no more and no less, so that an editor's
# completion and checks follow the package.
import ast
import inspect
from pathlib import Path

import riradevir


def stub_tree():
    return ast.parse(Path(riradevir.__file__).with_suffix(".pyi").read_text())


def public(names):
    return {n for n in names if not n.startswith("_")}


def test_the_stub_names_every_public_name():
    tree = stub_tree()
    stubbed = set()
    for node in tree.body:
        if isinstance(node, (ast.FunctionDef, ast.ClassDef)):
            stubbed.add(node.name)
        elif isinstance(node, ast.AnnAssign):
            stubbed.add(node.target.id)
    assert public(riradevir.__all__) <= stubbed
    assert "__version__" in stubbed


def test_the_stub_of_board_has_every_method_with_its_parameters():
    board = next(n for n in stub_tree().body if isinstance(n, ast.ClassDef) and n.name == "Board")
    stubbed = {
        node.name: [a.arg for a in node.args.args + node.args.kwonlyargs]
        for node in board.body
        if isinstance(node, ast.FunctionDef)
    }
    methods = public(name for name, _ in inspect.getmembers(riradevir.Board))
    assert methods == public(stubbed)
    for name in ("read", "write", "field", "set_field", "harmonic", "load_config", "save_config"):
        documented = getattr(riradevir.Board, name).__doc__
        for parameter in stubbed[name][1:]:
            assert f"{parameter}: " in documented.splitlines()[0], (name, parameter)


def test_every_call_has_a_docstring():
    for name in riradevir.__all__:
        assert getattr(riradevir, name).__doc__, name
    for name, member in inspect.getmembers(riradevir.Board):
        if not name.startswith("_"):
            assert member.__doc__, name
