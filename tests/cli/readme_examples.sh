#!/usr/bin/env bash
# Runs the example scripts of the README's "Command-line program" section as written (the
# indented blocks after "The three scripts below"), with the built program first on the path.
# Each must end with status 0 and print nothing on standard error.
# Usage: readme_examples.sh README.md DIRECTORY-OF-riradevir-cli
set -uo pipefail
readme=$(realpath "$1")
export PATH="$(realpath "$2"):$PATH"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

awk '
  /^## Command-line program/ { in_section = 1; next }
  /^## / { in_section = 0 }
  !in_section { next }
  /The three scripts below/ { started = 1 }
  !started { next }
  /^    / { if (!in_block) { n++; in_block = 1 } sub(/^    /, ""); print > ("example" n ".sh"); next }
  /^$/ { if (in_block) print "" > ("example" n ".sh"); next }
  { in_block = 0 }
' "$readme"

count=0 failed=0
for script in example*.sh; do
  [[ -e $script ]] || break
  count=$((count + 1))
  if ! bash "$script" >"$script.out" 2>"$script.err" || [[ -s $script.err ]]; then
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
