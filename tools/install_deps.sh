#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need, when missing; with
# arguments, those packages instead.
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config libyaml-dev libssl-dev libgtest-dev libgmock-dev libbenchmark-dev
          python3-dev python3-pytest python3-yaml unicode-data
          python3-pip python3-setuptools python3-wheel python3-venv)
[ $# -eq 0 ] || packages=("$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq "${missing[@]}"
fi
