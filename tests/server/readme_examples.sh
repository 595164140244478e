#!/usr/bin/env bash
# Runs the examples of the README's "On the lab network" section as written: the shell lines
# that start the server on the virtual board and ask it with lxi-tools, then the PyVISA script
# against that server. Each must end with status 0 and print nothing on standard error.
# Usage: readme_examples.sh README.md DIRECTORY-OF-riradevir-server
set -uo pipefail
readme=$(realpath "$1")
export PATH="$(realpath "$2"):$PATH" PYTHONDONTWRITEBYTECODE=1
work=$(mktemp -d)
cd "$work"

awk '
  /^## On the lab network/ { in_section = 1; next }
  /^## / { in_section = 0 }
  !in_section { next }
  /^    / { if (!in_block) { n++; in_block = 1 } sub(/^    /, ""); print > ("example" n); next }
  /^$/ { if (in_block) print "" > ("example" n); next }
  { in_block = 0 }
' "$readme"

server=""
cleanup() {
  [[ -n $server ]] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

[[ -e example1 && -e example2 ]] || { echo "the section's two examples were not found"; exit 1; }
# The shell lines in this shell, so that the server they start can be stopped afterwards.
source example1 >example1.out 2>example1.err
status=$?
server=$!
failed=0
if ((status != 0)) || [[ -s example1.err ]] || ! grep -q '^riradevir,' example1.out; then
  failed=1; echo "FAILED: example1"; cat example1 example1.out example1.err
fi
if ! /usr/bin/python3 example2 >example2.out 2>example2.err || [[ -s example2.err ]] ||
   ! grep -q '0,"No error"' example2.out; then
  failed=1; echo "FAILED: example2"; cat example2 example2.out example2.err
fi
((failed == 0)) && echo "2 passed"
exit $failed
