#!/usr/bin/env bash
# shellcheck disable=SC2317  # the steps are called through step()
# Does what the README tells a reader after a fresh clone, as written, in a fresh build/release:
# `./scripts/run` (with --version, which builds everything and exits without a display), the
# pictures' commands (into a scratch folder instead of docs/), the command-line program's
# example scripts with build/release/cli on the path, the Python examples with the package of
# build/release, the instrument server's examples, and `cmake --install build/release`
# (into a scratch prefix). Prints PASS or FAIL for each; the status is the number of failures.
# Removes build/release first: what is there afterwards comes from these commands alone.
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0

step() {
  local name=$1
  shift
  echo "-- $name"
  if "$@"; then
    echo "PASS: $name"
  else
    echo "FAIL: $name"
    failed=$((failed + 1))
  fi
}

version=$(sed -n 's/^project(riradevir VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

run_version() {
  local out
  ./scripts/run --version >"$scratch/run.log" 2>&1 || { cat "$scratch/run.log"; return 1; }
  # The build's own output comes first; the program's answer is the last line.
  out=$(tail -n 1 "$scratch/run.log")
  [[ $out == "riradevir $version" ]] || { echo "printed \"$out\", not \"riradevir $version\""; return 1; }
}

pictures() {
  local view
  { cmake -B build/release -DRIRADEVIR_TOOLS=ON && cmake --build build/release --target view_shots; } \
    >"$scratch/tools.log" 2>&1 || { cat "$scratch/tools.log"; return 1; }
  QT_QPA_PLATFORM=offscreen build/release/gui/riradevir --lang ru --screenshot "$scratch/main-window.png" &&
    [[ -s $scratch/main-window.png ]] || return 1
  QT_QPA_PLATFORM=offscreen build/release/gui/riradevir --lang en --screenshot "$scratch/main-window-en.png" &&
    [[ -s $scratch/main-window-en.png ]] || return 1
  for view in "signal lfm" "log" "registers" "compare" "--lang en customize" "--lang en device"; do
    # shellcheck disable=SC2086  # the view and mode are two words
    QT_QPA_PLATFORM=offscreen build/release/gui/view_shots "$scratch/view.png" $view &&
      [[ -s $scratch/view.png ]] || return 1
    rm -f "$scratch/view.png"
  done
}

install_files() {
  local prefix=$scratch/prefix missing=0 file
  cmake --install build/release --prefix "$prefix" >"$scratch/install.log" || {
    cat "$scratch/install.log"
    return 1
  }
  for file in bin/riradevir bin/riradevir-cli bin/riradevir-server \
    share/applications/riradevir.desktop share/icons/hicolor/scalable/apps/riradevir.svg \
    share/metainfo/org.riradevir.riradevir.metainfo.xml share/mime/packages/riradevir-ebs.xml \
    share/man/man1/riradevir.1.gz share/man/man1/riradevir-cli.1.gz \
    share/bash-completion/completions/riradevir-cli lib/udev/rules.d/60-riradevir.rules \
    share/man/man1/riradevir-server.1.gz lib/systemd/system/riradevir-server.service \
    lib/udev/rules.d/61-riradevir-server.rules share/riradevir-server/avahi/riradevir-server.service \
    lib/python3/dist-packages/riradevir/__init__.py lib/python3/dist-packages/riradevir/__init__.pyi; do
    [[ -s $prefix/$file ]] || { echo "not installed: $file"; missing=1; }
  done
  ((missing == 0)) && "$prefix/bin/riradevir-cli" --version >/dev/null &&
    PYTHONPATH="$prefix/lib/python3/dist-packages" /usr/bin/python3 -c "import riradevir"
}

rm -rf build/release
step "./scripts/run --version" run_version
step "the README's pictures, made into a scratch folder" pictures
step "the README's command-line examples" tests/cli/readme_examples.sh README.md build/release/cli
step "the README's Python examples" tests/python/readme_examples.sh README.md /usr/bin/python3 \
  build/release/python
step "the README's lab network examples" tests/server/readme_examples.sh README.md \
  build/release/server
step "cmake --install build/release" install_files

echo "README commands: $failed failed"
exit "$failed"
