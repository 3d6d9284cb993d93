#!/usr/bin/env bash
# Installs the Debian packages the game, its tools and its tests need, when any is missing.
# With --web, also what the web page and its tests need: Emscripten, the tools that fetch
# Debian's sources of its libraries, Node.js with npm, Chromium, and the tests' npm packages.
set -euo pipefail
web=false
[ "${1:-}" = "--web" ] && web=true
# Another package manager may hold the lock (an unattended upgrade, say): wait for it.
apt_wait=(-o DPkg::Lock::Timeout=600)
packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-ttf-dev
  nlohmann-json3-dev libgtest-dev libgmock-dev
  libpng-dev libjpeg-dev libcurl4-openssl-dev libssl-dev libbox2d-dev libcpp-httplib-dev
  xvfb xauth fonts-dejavu-core
)
if $web; then
  packages+=(emscripten dpkg-dev chromium chromium-driver)
  # Node.js may come from elsewhere than Debian; only a missing one is installed.
  command -v node >/dev/null || packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get "${apt_wait[@]}" update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get "${apt_wait[@]}" install -y -qq --no-install-recommends "${missing[@]}"
fi
if $web; then
  tests_web="$(cd "$(dirname "$0")/.." && pwd)/tests/web"
  # The versions package-lock.json pins, installed only when they are not there yet.
  if ! (cd "$tests_web" && npm ls --depth=0 >/dev/null 2>&1); then
    (cd "$tests_web" && npm ci --no-audit --no-fund --loglevel=error)
  fi
fi
