#!/bin/sh
# The manual pages as a reader gets them: rendered by groff and man without a
# single warning, compressed copies equal to them, and every command and
# option that tolkwerk-cli's own usage line and help name explained in its page.
#
#   man_test.sh BUILD_DIR
set -eu
build=$1
skip() {
  echo "SKIPPED: $*"
  exit 77
}
fail() {
  echo "FAILED: $*"
  status=1
}
status=0
command -v groff >/dev/null 2>&1 || skip "groff is not installed (Debian: groff-base; scripts/install-deps.sh --package)"

for page in "$build"/man/*.1; do
  [ -f "$page" ] || fail "no manual pages in $build/man"
  out=$(groff -man -ww -z -Tutf8 "$page" 2>&1) || fail "groff failed on $page"
  [ -z "$out" ] || fail "groff warns on $page: $out"
  if command -v man >/dev/null 2>&1; then
    out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || fail "man -l failed on $page"
    [ -z "$out" ] || fail "man -l warns on $page: $out"
  fi
  gzip -dc "$page.gz" | cmp -s - "$page" || fail "$page.gz is not $page"
  grep -q '@[A-Z_]*@' "$page" && fail "$page has a placeholder left"
done

cli=$build/Tolkwerk/tolkwerk-cli
page=$build/man/tolkwerk-cli.1
if [ -x "$cli" ] && [ -f "$page" ]; then
  # The command words: the first word of each alternative of the usage line.
  usage=$(LANGUAGE=en "$cli" 2>&1 | sed 's/^[^:]*: tolkwerk-cli //')
  commands=$(echo "$usage" | tr '|' '\n' | awk '$1 !~ /^-/ { print $1 }')
  [ -n "$commands" ] || fail "no command words in the usage line: $usage"
  for c in $commands; do
    grep -q "^\.B tolkwerk\\\\-cli $c\$" "$page" || fail "the SYNOPSIS of tolkwerk-cli(1) lacks the command $c"
  done
  options=$( (LANGUAGE=en "$cli" --help; echo "$usage") | grep -oE -- '(^|[^[:alnum:]-])-{1,2}[a-z][a-z-]*' |
    sed 's/^[^-]*//' | sort -u)
  [ -n "$options" ] || fail "no options in tolkwerk-cli --help"
  # Each one is the tag of a paragraph of its own.
  tags=$(awk '/^\.TP/ { getline; print }' "$page" | sed 's/\\-/-/g')
  for o in $options; do
    echo "$tags" | grep -q -- "^\.B[IR]* $o\( \|\$\)" || fail "tolkwerk-cli(1) has no paragraph for $o"
  done
fi

[ "$status" -eq 0 ] && echo "passed: the manual pages render cleanly and name every command and option"
exit "$status"
