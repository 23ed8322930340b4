#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and only those
# that are missing. Without root it prints the exact command to run instead.
# With --package also the tools that make and check the Debian package and
# the manual pages (for `make package` and `make test`).
set -euo pipefail

PACKAGES=(
  cmake make g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev libgl-dev
  clang libclang-rt-14-dev
  valgrind xvfb
  libgettextpo-dev gettext
  libhunspell-dev hunspell-de-de hunspell-en-us
  qt6-translations-l10n
  bash-completion zsh fish
  locales
)
PACKAGE_TOOLS=(dpkg-dev file lintian man-db groff-base)
if [ "${1:-}" = "--package" ]; then
  PACKAGES+=("${PACKAGE_TOOLS[@]}")
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

cmd="apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing Debian packages: ${missing[*]}" >&2
  echo "Install them with:" >&2
  echo "  sudo apt-get update && sudo $cmd" >&2
  exit 1
fi

echo "Installing missing Debian packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
$cmd
