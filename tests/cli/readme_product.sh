#!/usr/bin/env bash
# Runs the README's "From the bench to the product" section as written: its shell blocks with
# the built riradevir-cli first on the path (in a folder that has a bench.ebs), its Python block
# with the build's package, and checks that its header excerpt is what the program writes (each
# run of lines between "..." lines appears in the program's output, in order). Every block must
# end with status 0 and print nothing on standard error.
# Usage: readme_product.sh README.md DIRECTORY-OF-riradevir-cli PYTHON PYTHON-PACKAGE-PARENT
set -uo pipefail
readme=$(realpath "$1")
export PATH="$(realpath "$2"):$PATH"
python=$3
export PYTHONPATH=$(realpath "$4") PYTHONDONTWRITEBYTECODE=1 RIRADEVIR_LANG=ru
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

awk '
  /^## From the bench to the product/ { in_section = 1; next }
  /^## / { in_section = 0 }
  !in_section { next }
  /^    / {
    if (!in_block) {
      in_block = 1; n++
      kind = ($0 ~ /^    import riradevir/) ? "py" : ($0 ~ /^    \/\*/) ? "excerpt" : "sh"
    }
    sub(/^    /, ""); print > ("block" n "." kind); next
  }
  /^$/ { if (in_block) print "" > ("block" n "." kind); next }
  { in_block = 0 }
' "$readme"

riradevir-cli --virtual save-config bench.ebs >/dev/null 2>&1 || { echo "no bench.ebs"; exit 1; }
failed=0 count=0
for block in block*; do
  count=$((count + 1))
  case $block in
    *.sh) bash "$block" >"$block.out" 2>"$block.err" ;;
    *.py) "$python" "$block" >"$block.out" 2>"$block.err" ;;
    *.excerpt)
      riradevir-cli --lang en export --start lfm --channel 1 >"$block.out" 2>"$block.err" &&
        "$python" - "$block" "$block.out" 2>>"$block.err" <<'PY'
import sys
excerpt = open(sys.argv[1], encoding="utf-8").read().rstrip("\n").split("\n")
output = open(sys.argv[2], encoding="utf-8").read().split("\n")
at = 0
chunks, chunk = [], []
for line in excerpt:
    if line.strip() == "...":
        chunks.append(chunk); chunk = []
    else:
        chunk.append(line)
chunks.append(chunk)
for chunk in chunks:
    for start in range(at, len(output) - len(chunk) + 1):
        if output[start:start + len(chunk)] == chunk:
            at = start + len(chunk)
            break
    else:
        sys.exit("not in the program's output:\n" + "\n".join(chunk))
PY
      ;;
  esac
  status=$?
  if ((status != 0)) || [[ -s $block.err ]]; then
    failed=$((failed + 1))
    echo "FAILED: $block"; cat "$block"; echo "-- stderr:"; cat "$block.err"
  fi
done
((count >= 4)) || { echo "expected at least 4 blocks, found $count"; exit 1; }
echo "$((count - failed)) passed, $failed failed"
((failed == 0))
