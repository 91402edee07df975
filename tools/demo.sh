#!/usr/bin/env bash
# Installs what is missing, builds the module and runs the demo on the sample bundle.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install_deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPython3_EXECUTABLE=/usr/bin/python3 >/dev/null
cmake --build build -j "$(nproc)" >/dev/null
PYTHONPATH=build/python exec /usr/bin/python3 examples/demo.py
