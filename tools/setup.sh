#!/usr/bin/env bash
# Installs whatever the build needs and this machine lacks. Safe to run any number of times.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  # The compiler, its tools and the build; the programs that the tests, bench.sh and CI call.
  clang-19 clang-format-19 clang-tidy-19 libclang-rt-19-dev llvm-19 cmake ninja-build binutils ccache pkg-config
  python3 openssl time git
  # The libraries, and the drivers that draw without a display.
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libfreetype-dev libglm-dev
  libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri
  nlohmann-json3-dev libbson-dev libssl-dev zlib1g-dev libcurl4-openssl-dev libcpp-httplib-dev libsqlite3-dev
  libboost1.81-dev
  libfmt-dev libspdlog-dev libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev
  fonts-vollkorn fonts-dejavu-core
)
icons_package=@iconify-json/game-icons@1.2.4
icons_sha256=b948029964d549d0ae3b17afead9c9d6f019ddcbdc34f52cb915dc460575c4cd
icons=third_party/game-icons/icons.json

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

[ -f "$icons" ] || command -v npm >/dev/null || packages+=(npm)

missing=()
for package in "${packages[@]}"; do
  [ "$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null)" = installed ] || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing Debian packages: ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ ! -f "$icons" ]; then
  echo "Installing $icons_package into $(dirname "$icons")"
  download=$(mktemp -d)
  trap 'rm -rf "$download"' EXIT
  (cd "$download" && npm pack --silent "$icons_package" >/dev/null && tar xzf ./*.tgz)
  echo "$icons_sha256  $download/package/icons.json" | sha256sum --check --quiet
  mkdir -p "$(dirname "$icons")"
  mv "$download/package/icons.json" "$icons"
fi
