#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
set -euo pipefail

PACKAGES=(
  cmake ninja-build ccache g++ pkg-config
  qtbase5-dev libqt5serialport5-dev
  libboost-dev libboost-system-dev
  libzmq3-dev libusb-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  hershey-fonts-data
  cups-daemon cups-client poppler-utils
  xvfb xauth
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
