#!/usr/bin/env bash
# The package as a Debian user meets it: installed with apt, both programs
# started from /usr/bin by a normal user (on a display of its own, without
# one, and headless), then removed with apt, after which nothing of it may be
# left but that user's settings.
#
#   sudo scripts/package-roundtrip.sh build-package/tolkwerk_1.0_amd64.deb
#
# Needs root (apt, a user of its own), Xvfb, and a machine without tolkwerk
# installed. The user it makes for the check is removed again at the end.
set -euo pipefail

deb=$(realpath "${1:?usage: $0 PACKAGE.deb}")
user=tolkwerk-roundtrip
display=:${TOLKWERK_ROUNDTRIP_DISPLAY:-71}

fail() {
  echo "FAILED: $*" >&2
  exit 1
}
[ "$(id -u)" -eq 0 ] || fail "run it as root: it installs and removes a package"
if dpkg-query -W -f='${Status}' tolkwerk 2>/dev/null | grep -q 'install ok installed'; then
  fail "tolkwerk is installed already; the check needs a machine without it"
fi
id "$user" >/dev/null 2>&1 && fail "the user $user exists already"

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  if dpkg-query -W -f='${Status}' tolkwerk 2>/dev/null | grep -q 'install ok'; then
    apt-get remove -y -qq tolkwerk >/dev/null 2>&1 || true
  fi
  id "$user" >/dev/null 2>&1 && userdel -r "$user" 2>/dev/null || true
  rm -rf "/tmp/runtime-$user"
  rm -rf "$work"
}
trap cleanup EXIT

# Everything on the system disk but the package manager's own records, caches,
# logs, homes and scratch places.
snapshot() {
  find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /run -o -path /tmp -o -path /var/tmp \
    -o -path /var/lib/dpkg -o -path /var/lib/apt -o -path /var/cache -o -path /var/log -o -path /home \
    -o -path /root -o -path /work \) -prune -o -print | sort
}

useradd --create-home --shell /bin/sh "$user"
home=$(getent passwd "$user" | cut -d: -f6)
as_user() { runuser -u "$user" -- env -i HOME="$home" PATH=/usr/bin:/bin LANGUAGE=en "$@"; }

snapshot >"$work/before"
echo "== apt install $deb"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "apt install"; }

echo "== the commands, the entry, the manual pages"
for command in tolkwerk tolkwerk-cli; do
  [ -x "/usr/bin/$command" ] || fail "/usr/bin/$command is missing"
  man -w "$command" >/dev/null || fail "man $command finds no page"
done
grep -qx 'Exec=/usr/bin/tolkwerk --desktop' /usr/share/applications/tolkwerk.desktop ||
  fail "the desktop entry does not start /usr/bin/tolkwerk"

echo "== tolkwerk-cli as $user"
as_user /usr/bin/tolkwerk-cli --version | grep -q '^tolkwerk-cli ' || fail "tolkwerk-cli --version"
printf '## language english\n;\nMSG_A\nA\n;\n' >"$work/x.ct"
chmod 755 "$work"
chmod 644 "$work/x.ct"
out=$(as_user /usr/bin/tolkwerk-cli check "$work/x.ct" 2>&1) && fail "check without a description passed"
[ "$out" = "Please read a CD file first!" ] || fail "tolkwerk-cli did not speak English: $out"

echo "== tolkwerk as $user without a display"
set +e
out=$(as_user /usr/bin/tolkwerk 2>&1)
rc=$?
set -e
[ "$rc" -eq 20 ] || fail "without a display: return code $rc, not 20 ($out)"
case "$out" in
  "tolkwerk: no display for windows"*tolkwerk-cli.) ;;
  *) fail "without a display: $out" ;;
esac

echo "== tolkwerk as $user on the display $display"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
out=$(as_user DISPLAY="$display" TOLKWERK_QUIT_WHEN_OPEN=1 timeout 60 /usr/bin/tolkwerk 2>&1) ||
  fail "on the display: $out"
[ -z "$out" ] || fail "the start printed: $out"
settings="$home/.config/tolkwerk/Tolkwerk.prefs"
[ "$(stat -c %s "$settings" 2>/dev/null)" = 384 ] || fail "no settings file at $settings"
[ "$(stat -c %U "$settings")" = "$user" ] || fail "the settings file is not the user's"
as_user XDG_CONFIG_HOME="$home/elsewhere" QT_QPA_PLATFORM=offscreen TOLKWERK_QUIT_WHEN_OPEN=1 \
  /usr/bin/tolkwerk --desktop || fail "the desktop start"
[ -f "$home/elsewhere/tolkwerk/Tolkwerk.prefs" ] || fail "XDG_CONFIG_HOME was not taken"

echo "== apt remove tolkwerk"
DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq tolkwerk >"$work/remove.log" 2>&1 ||
  { cat "$work/remove.log"; fail "apt remove"; }
snapshot >"$work/after"
if ! diff -u "$work/before" "$work/after" >"$work/diff"; then
  cat "$work/diff"
  fail "the removal left the system different from before"
fi
[ -f "$settings" ] || fail "the removal took the user's settings"

echo "passed: installed, both programs started from /usr/bin by $user, removed without a trace" \
  "but $settings"
