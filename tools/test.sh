#!/usr/bin/env bash
# Builds everything and runs every test: C++ (ctest) and Python (pytest) on Debian's
# python3, the Python tests again on each newer CPython found, the C++ tests once
# more under AddressSanitizer and UndefinedBehaviorSanitizer, and the installed package.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)
debian_python=/usr/bin/python3

build() {  # build DIR [cmake args...]
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >"$dir/configure.log" 2>&1 \
    || { cat "$dir/configure.log"; return 1; }
  cmake --build "$dir" -j "$jobs"
}

pytest_on() {  # pytest_on PYTHON BUILD_DIR [extra PYTHONPATH]
  local python=$1 dir=$2 extra=${3:-}
  VOKTA_BUILD_DIR="$root/$dir" PYTHONPATH="$extra" "$python" -m pytest -q -p no:cacheprovider tests/python
}

mkdir -p build
build build -DPython3_EXECUTABLE="$debian_python"
ctest --test-dir build -j "$jobs" --output-on-failure
pytest_on "$debian_python" build

# Newer interpreters (pyenv's, where present) get their own module build; pytest is
# pure Python, so Debian's copy serves them.
for python in "$HOME"/.pyenv/versions/3.1[3-9]*/bin/python3; do
  [ -x "$python" ] || continue
  version=$("$python" -c 'import sys; print("%d%d" % sys.version_info[:2])')
  dir=build-py$version
  mkdir -p "$dir"
  build "$dir" -DPython3_EXECUTABLE="$python" -DVOKTA_TESTS=OFF
  echo "== pytest on $("$python" --version)"
  pytest_on "$python" "$dir" /usr/lib/python3/dist-packages
done

mkdir -p build-asan
build build-asan -DVOKTA_SANITIZE=address,undefined -DVOKTA_PYTHON=OFF
echo "== C++ tests under address,undefined sanitizers"
ctest --test-dir build-asan -j "$jobs" --output-on-failure

tools/check_package.sh
