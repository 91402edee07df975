#!/usr/bin/env bash
# Installs the clone as the package vokta into fresh virtual environments and checks it from
# outside the clone: with pip on Debian's python3, and from a wheel on pyenv's 3.13 if present.
# Offline: pip gets no index, the build uses the interpreter's own setuptools and wheel.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
unset PYTHONPATH
pip_offline=(--no-index --no-cache-dir --no-build-isolation --no-deps)

smoke() {  # smoke VENV
  (cd "$tmp" && "$1/bin/python" "$root/tools/package_smoke.py" "$root/examples/zh-sample" "$root/examples/ja-sample")
}

# pip and setuptools come from the system site: the venv needs no copy of its own.
echo "== package: pip install on Debian's python3"
/usr/bin/python3 -m venv --system-site-packages --without-pip "$tmp/venv"
"$tmp/venv/bin/python" -m pip install -q "${pip_offline[@]}" "$root"
smoke "$tmp/venv"

for python in "$HOME"/.pyenv/versions/3.13*/bin/python3; do
  [ -x "$python" ] || continue
  echo "== package: wheel on $("$python" --version)"
  # pyenv's interpreter has no setuptools or wheel; Debian's serve the build step only.
  PYTHONPATH=/usr/lib/python3/dist-packages "$python" -m pip wheel -q "${pip_offline[@]}" -w "$tmp/dist" "$root"
  "$python" -m venv --system-site-packages --without-pip "$tmp/venv313"
  "$tmp/venv313/bin/python" -m pip install -q "${pip_offline[@]}" "$tmp"/dist/vokta-*-cp313-*.whl
  smoke "$tmp/venv313"
  break
done
