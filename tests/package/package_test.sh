#!/bin/sh
# The Debian package made from this build, without root and without the
# network. "files": its control fields, its file list against what the
# sources call for, owners, modes and links, the desktop entry's command and
# the changelog's version. "lintian": lintian's verdict, no error and no
# warning.
#
#   package_test.sh files|lintian BUILD_DIR SOURCE_DIR CPACK [SANITIZED]
set -eu
mode=$1
build=$2
source=$3
cpack=$4
sanitized=${5:-OFF}
skip() {
  echo "SKIPPED: $*"
  exit 77
}
status=0
fail() {
  echo "FAILED: $*"
  status=1
}

case "$sanitized" in ON | on | TRUE | true | 1) skip "a sanitizer build is no package; the release build checks it" ;; esac
for tool in dpkg-deb dpkg-shlibdeps file; do
  command -v "$tool" >/dev/null 2>&1 ||
    skip "$tool is not installed (Debian: dpkg-dev, file; scripts/install-deps.sh --package)"
done
if [ "$mode" = lintian ]; then
  command -v lintian >/dev/null 2>&1 ||
    skip "lintian is not installed (Debian: lintian; scripts/install-deps.sh --package installs it)"
fi
[ -x "$build/Tolkwerk/tolkwerk-cli" ] || skip "build everything before the tests"
gui=no
[ -x "$build/Tolkwerk/Tolkwerk" ] && gui=yes

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAILED: cpack"
  exit 1
fi
deb=$(ls "$work"/tolkwerk_*.deb)

if [ "$mode" = lintian ]; then
  if lintian --fail-on error,warning "$deb" >"$work/lintian" 2>&1; then
    # Running as root makes lintian say so; that is no finding.
    grep -v 'running with root privileges' "$work/lintian" || true
    echo "passed: lintian finds no error and no warning in $(basename "$deb")"
    exit 0
  fi
  cat "$work/lintian"
  echo "FAILED: lintian finds errors or warnings"
  exit 1
fi
version=$(sed -n 's/^project(Tolkwerk VERSION \([0-9.]*\) .*$/\1/p' "$source/CMakeLists.txt")
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "tolkwerk_${version}_${arch}.deb" ] || fail "the package file is $(basename "$deb")"

# --- control fields
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tolkwerk ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), not $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
depends=$(field Depends)
want_depends="libc6 libstdc++6"
[ "$gui" = yes ] && want_depends="$want_depends libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins"
for d in $want_depends; do
  echo "$depends" | tr ',' '\n' | grep -q "^ *$d\( \|\$\)" || fail "Depends lacks $d: $depends"
done

# --- the files: exactly those the sources call for, and no other
{
  echo usr/bin/tolkwerk-cli
  echo usr/lib/tolkwerk/tolkwerk-cli
  for ct in "$source"/catalogs/*/Tolkwerk.ct; do
    echo "usr/lib/tolkwerk/Catalogs/$(basename "$(dirname "$ct")")/Tolkwerk.catalog"
  done
  echo usr/share/man/man1/tolkwerk-cli.1.gz
  echo usr/share/doc/tolkwerk/copyright
  echo usr/share/doc/tolkwerk/changelog.gz
  echo usr/share/bash-completion/completions/tolkwerk-cli
  echo usr/share/zsh/vendor-completions/_tolkwerk-cli
  echo usr/share/fish/vendor_completions.d/tolkwerk-cli.fish
  if [ "$gui" = yes ]; then
    echo usr/bin/tolkwerk
    echo usr/lib/tolkwerk/Tolkwerk
    echo usr/lib/tolkwerk/Tolkwerk.info
    echo usr/lib/tolkwerk/Tolkwerk.png
    echo usr/share/applications/tolkwerk.desktop
    echo usr/share/mime/packages/tolkwerk.xml
    for size in 16 32 48 64 128 256; do echo "usr/share/icons/hicolor/${size}x${size}/apps/tolkwerk.png"; done
    echo usr/share/man/man1/tolkwerk.1.gz
  fi
} | sort >"$work/want"
dpkg-deb -c "$deb" >"$work/list"
awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' "$work/list" | sort >"$work/have"
diff -u "$work/want" "$work/have" >"$work/files.diff" || {
  cat "$work/files.diff"
  fail "the package's files differ from what the sources call for (- wanted, + found)"
}

# Owners root, directories and programs 0755, everything else 0644; the two
# commands lead into the drawer.
awk '$2 != "root/root" { print "owner " $2 ": " $6 }
     $1 ~ /^d/ && $1 != "drwxr-xr-x" { print "mode " $1 ": " $6 }
     $1 ~ /^-/ && $6 ~ /lib\/tolkwerk\/(Tolkwerk|tolkwerk-cli)$/ && $1 != "-rwxr-xr-x" { print "mode " $1 ": " $6 }
     $1 ~ /^-/ && $6 !~ /lib\/tolkwerk\/(Tolkwerk|tolkwerk-cli)$/ && $1 != "-rw-r--r--" { print "mode " $1 ": " $6 }' \
  "$work/list" >"$work/modes"
[ -s "$work/modes" ] && fail "owners and modes: $(cat "$work/modes")"
grep -q '^l.* \./usr/bin/tolkwerk-cli -> \.\./lib/tolkwerk/tolkwerk-cli$' "$work/list" ||
  fail "/usr/bin/tolkwerk-cli does not lead to the drawer"
if [ "$gui" = yes ]; then
  grep -q '^l.* \./usr/bin/tolkwerk -> \.\./lib/tolkwerk/Tolkwerk$' "$work/list" ||
    fail "/usr/bin/tolkwerk does not lead to the drawer"
fi

# --- contents
mkdir "$work/root"
dpkg-deb -x "$deb" "$work/root"
for program in "$work"/root/usr/lib/tolkwerk/Tolkwerk "$work"/root/usr/lib/tolkwerk/tolkwerk-cli; do
  [ -f "$program" ] || continue
  file -b "$program" | grep -q ', stripped' || fail "$(basename "$program") is not stripped: $(file -b "$program")"
done
if [ "$gui" = yes ]; then
  exec_line=$(grep '^Exec=' "$work/root/usr/share/applications/tolkwerk.desktop")
  [ "$exec_line" = "Exec=/usr/bin/tolkwerk --desktop %F" ] || fail "the desktop entry has $exec_line"
fi
first=$(gzip -dc "$work/root/usr/share/doc/tolkwerk/changelog.gz" | head -1)
case "$first" in "tolkwerk ($version) "*) ;; *) fail "the changelog begins with another version: $first" ;; esac

[ "$status" -eq 0 ] && echo "passed: $(basename "$deb"), $(wc -l <"$work/have") files as the sources call for"
exit "$status"
