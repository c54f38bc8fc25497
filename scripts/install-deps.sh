#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
set -euo pipefail

PACKAGES=(
  cmake ninja-build ccache g++ pkg-config
  qtbase5-dev libqt5serialport5-dev
  libboost-dev libboost-system-dev
  libzmq3-dev libusb-dev libcups2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  hershey-fonts-data
  cups-daemon cups-client poppler-utils
  xvfb xauth
  # the widget and page tests run a second time under de_DE.UTF-8
  locales
  # the HPGL reader the benchmarks compare against; OpenSSL's Blowfish for the
  # benchmarks and the share tests' servers
  hp2xx libssl-dev
)

# Says which packages are needed and why they cannot be installed here; stops.
needs_debian() {
  local reason="$1"
  shift
  echo "$reason: these Debian packages (or your distribution's equivalents) are needed:" >&2
  echo "  $*" >&2
  echo "Install them with your system's package manager, then build again." >&2
  exit 1
}

# Without Debian's package tools (another distribution) nothing can be
# checked or installed here: say what is needed and stop.
if ! command -v dpkg-query >/dev/null 2>&1; then
  needs_debian "dpkg-query not found" "${PACKAGES[@]}"
fi

# The tests' second locale pass wants de_DE.UTF-8 (en_US.UTF-8 beside it):
# made with localedef where missing; without root or localedef the pass
# runs under C.UTF-8, and this says so.
make_locales() {
  local name wanted=()
  for name in de_DE en_US; do
    locale -a 2>/dev/null | grep -qix "$name.utf-\?8" || wanted+=("$name")
  done
  [ ${#wanted[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ] || ! command -v localedef >/dev/null 2>&1; then
    echo "Locales ${wanted[*]/%/.UTF-8} are missing; as root with Debian's locales package this script makes them." >&2
    echo "Until then the tests' second locale pass runs under C.UTF-8." >&2
    return 0
  fi
  for name in "${wanted[@]}"; do
    localedef -i "$name" -c -f UTF-8 -A /usr/share/locale/locale.alias "$name.UTF-8" \
      || echo "Could not make $name.UTF-8: the tests' second locale pass runs under C.UTF-8." >&2
  done
}

# A package removed but not purged is still known to dpkg (and "dpkg -s"
# answers 0 for it): only a status ending in "ok installed" counts.
missing=()
for p in "${PACKAGES[@]}"; do
  case "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)" in
    *" ok installed") ;;
    *) missing+=("$p") ;;
  esac
done

if [ ${#missing[@]} -eq 0 ]; then
  make_locales
  exit 0
fi

if ! command -v apt-get >/dev/null 2>&1; then
  needs_debian "apt-get not found" "${missing[@]}"
fi

if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    SUDO=sudo
  else
    echo "Missing packages: ${missing[*]}" >&2
    echo "Run as root: apt-get update && apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
else
  SUDO=
fi

export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
make_locales
