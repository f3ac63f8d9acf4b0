# Sourced by run.sh and test.sh: installs what is missing (Debian 12, as root) and builds.
set -euo pipefail

# What the program needs to build and run.
SHOP_PACKAGES=(
  g++ cmake ninja-build pkgconf
  qt6-base-dev qt6-translations-l10n libgl-dev
  libsqlite3-dev libpq-dev libsodium-dev libxlsxwriter-dev zlib1g-dev libfreexl-dev libzip-dev
  fonts-noto-cjk
  xvfb xauth
)
# What only the tests need on top (printed pages are read back as text and pictures).
SHOP_TEST_PACKAGES=(
  poppler-utils
  postgresql-15
)

# shop_install_missing [PACKAGE...]: the program's packages and the ones named, those not installed.
shop_install_missing() {
  local missing=()
  for p in "${SHOP_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [[ $(id -u) -eq 0 ]] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# shop_build [TARGET...]: configures the build folder and builds the targets named, or everything.
# SHOP_BUILD_DIR names the folder (build); SHOP_CMAKE_OPTIONS adds configure options (CI).
shop_build() {
  local dir=${SHOP_BUILD_DIR:-build}
  local targets=()
  for t in "$@"; do targets+=(--target "$t"); done
  # shellcheck disable=SC2086 # the options are words
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${SHOP_CMAKE_OPTIONS:-} >/dev/null
  cmake --build "$dir" --parallel "$(nproc)" "${targets[@]}"
}
