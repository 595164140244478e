#!/usr/bin/env bash
# Runs the Python examples of the README's "Python" section as written (its indented blocks
# that start with `import riradevir`), with the package of the build tree importable. Each must
# end with status 0 and print nothing on standard error. No display is needed.
# Usage: readme_examples.sh README.md PYTHON PACKAGE-PARENT-DIRECTORY
set -uo pipefail
readme=$(realpath "$1")
python=$2
export PYTHONPATH=$(realpath "$3") PYTHONDONTWRITEBYTECODE=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

awk '
  /^## Python/ { in_section = 1; next }
  /^## / { in_section = 0 }
  !in_section { next }
  /^    / {
    if (!in_block) { in_block = 1; keep = ($0 ~ /^    import riradevir/); if (keep) n++ }
    if (keep) { sub(/^    /, ""); print > ("example" n ".py") }
    next
  }
  /^$/ { if (in_block && keep) print "" > ("example" n ".py"); next }
  { in_block = 0 }
' "$readme"

count=0 failed=0
for script in example*.py; do
  [[ -e $script ]] || break
  count=$((count + 1))
  if ! "$python" "$script" >"$script.out" 2>"$script.err" || [[ -s $script.err ]]; then
    failed=$((failed + 1))
    echo "FAILED: $script"; cat "$script"; echo "-- stderr:"; cat "$script.err"
  fi
done
if ((count != 3)); then
  echo "expected 3 example scripts, found $count"
  exit 1
fi
echo "$((count - failed)) passed, $failed failed"
((failed == 0))
