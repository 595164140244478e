#!/usr/bin/env bash
# Installs the python component of a build tree into a scratch prefix and imports the package
# from there, away from the build tree, as a user's interpreter would.
# Usage: install_check.sh BUILD-DIR PYTHON VERSION
set -euo pipefail
build=$1 python=$2 version=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
# cmake itself runs without a sanitizer runtime the tests may preload for the interpreter.
env -u LD_PRELOAD cmake --install "$build" --component python --prefix "$prefix" >/dev/null
package="$prefix/lib/python3/dist-packages/riradevir"
for file in __init__.py __init__.pyi py.typed; do
  [[ -f $package/$file ]] || { echo "not installed: $file"; exit 1; }
done
cd "$prefix"
printed=$(env -u PYTHONPATH PYTHONPATH="$prefix/lib/python3/dist-packages" PYTHONDONTWRITEBYTECODE=1 \
  "$python" -c "import riradevir; print(riradevir.__version__)")
if [[ $printed != "$version" ]]; then
  echo "printed '$printed', expected '$version'"
  exit 1
fi
