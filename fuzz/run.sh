#!/usr/bin/env bash
# Runs the fuzz targets with their seeds and says what they found.
#
#   fuzz/run.sh <name> <fuzzer> <seconds> <outdir>   one target
#   fuzz/run.sh all <builddir> <seconds>             every target at once
#
# The seeds (tests/data, the shared corpus, the regression inputs, a few
# made here) are copied into a temporary corpus directory that goes when the
# run ends; nothing is written into the repository. What a target finds
# (crash-*, leak-*, timeout-*, oom-*) is kept in <outdir>/<name>/ until the
# next run of that target, its log in <outdir>/<name>.log. The exit status is
# 0 only when nothing was found.
set -uo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source_dir="${TOLKWERK_SOURCE:-$(dirname "$here")}"
corpus_dir="${TOLKWERK_CORPUS:-$source_dir/../shared/corpus}"
TARGETS=(cd ct catalog po prefs owncatalog args tooltypes sd formats)

usage() {
  echo "usage: $0 <name> <fuzzer> <seconds> <outdir> | $0 all <builddir> <seconds>" >&2
  exit 2
}

# Copies every file under $1 whose name matches $2 into the corpus $3, named
# by its content so that equal seeds count once.
copy_seeds() {
  local from="$1" pattern="$2" to="$3" f
  [ -d "$from" ] || return 0
  while IFS= read -r -d '' f; do
    cp "$f" "$to/seed-$(sha1sum < "$f" | cut -c1-16)"
  done < <(find "$from" -type f -name "$pattern" -print0 2>/dev/null)
}

make_seeds() {
  local name="$1" to="$2"
  local data="$source_dir/tests/data"
  case "$name" in
    cd) copy_seeds "$data" '*.cd' "$to"; copy_seeds "$corpus_dir" '*.cd' "$to"
        copy_seeds "$source_dir/catalogs" '*.cd' "$to" ;;
    ct) copy_seeds "$data" '*.ct' "$to"; copy_seeds "$corpus_dir" '*.ct' "$to"
        copy_seeds "$source_dir/catalogs" '*.ct' "$to" ;;
    catalog|owncatalog)
        copy_seeds "$data" '*.catalog' "$to"; copy_seeds "$corpus_dir" '*.catalog' "$to"
        copy_seeds "$source_dir/build/Tolkwerk/Catalogs" '*.catalog' "$to" ;;
    po)
        copy_seeds "$data" '*.po' "$to"; copy_seeds "$data" '*.pot' "$to"
        printf 'msgid ""\nmsgstr ""\n"Project-Id-Version: $VER: fuzz.catalog 1.0\\n"\n"Language: deutsch\\n"\n"Content-Type: text/plain; charset=UTF-8\\n"\n"X-Catalog-Codeset: 4\\n"\n\n#. ID 1, 2-40 characters\n#, c-format\nmsgctxt "MSG_HELLO"\nmsgid "Hello %%s"\nmsgstr "Hallo %%s \xc3\xa4\xe2\x82\xac"\n\n#. ID 9\nmsgctxt "MSG_NEW"\nmsgid "Q\\\\0Quit\\n"\nmsgstr "B\\\\033b\\\\0Ende"\n\n#, fuzzy\nmsgctxt "MSG_QUIT"\nmsgid "Q\\\\0Quit"\nmsgstr "X"\n\nmsgid "one"\nmsgid_plural "two"\nmsgstr[0] "eins"\nmsgstr[1] "zwei"\n\n#~ msgid "old"\n#~ msgstr "alt"\n' > "$to/seed-po-1"
        printf 'msgid "Hello %%s"\nmsgstr "Hallo %%s"\n\nmsgid ""\n"Line\\n"\n"Two \\"q\\" \\\\"\nmsgstr "Zeile\\nZwei"\n' > "$to/seed-po-2" ;;
    prefs)
        copy_seeds "$data" '*.prefs' "$to"
        # A fresh settings file: the header words, zero bytes, four times -1.
        { printf 'FORM\x00\x00\x01\x78PREFTWK1\x00\x00\x01\x6c'
          head -c 348 /dev/zero
          printf '\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff'; } > "$to/seed-fresh-prefs" ;;
    args)
        printf 'DEBUG\0GUI' > "$to/seed-args-1"
        printf 'DEBUG=SCANDATA' > "$to/seed-args-2"
        printf 'debug\0scanner,saver,data' > "$to/seed-args-3"
        printf 'FILE/A,DEBUG/K,QUIET/S\0x.cd\0QUIET\0DEBUG=gui' > "$to/seed-args-4" ;;
    tooltypes)
        copy_seeds "$data" '*.info' "$to"; copy_seeds "$source_dir/build/Tolkwerk" '*.info' "$to"
        printf '# icon\n@IMAGE Tolkwerk.png\n@POSITION 10,20\nDEBUG=SCANNER|GUI\nAPPICONPOS=120,45\n(DONOTWAIT)\n' \
          > "$to/seed-icon-1"
        printf 'APPICONPOS=10000,2000\r\nDEBUG=SCANDATAscandatagui\r\n' > "$to/seed-icon-2" ;;
    sd)
        copy_seeds "$data" '*.sd' "$to"; copy_seeds "$corpus_dir" '*.sd' "$to"
        copy_seeds "$data" '*.cd' "$to"
        printf '##stringtype C\n#ifndef %%b_H\n#define %%b_STRINGS /* %%fv from %%f2, %%n strings */\n#define %%i %%d\n#define %%i_STR %%s\n\n##shortstrings\nstatic const char %%o0[] = {%%a%%t%%s%%z%%(,)};\n' > "$to/seed-sd-1"
        printf '##stringtype Oberon\n  %%i* = %%5d; %%i\\Str* = %%s;\n##stringtype E\nCONST %%i=%%x\n  %%s\n##stringtype Assembler\n%%i:\t%%s\n##stringtype None\n%%s\n##stringtype Klingon\n' > "$to/seed-sd-2" ;;
    formats)
        printf '%%s has %%ld items\0%%s hat %%ld Dinge' > "$to/seed-formats-1"
        printf 'Copy %%1$s to %%2$s (%%3$lu%%%%)\0Nach %%2$s: %%1$s kopieren (%%3$lu%%%%)' > "$to/seed-formats-2"
        printf '50%% off %%-10.4lx %%b %%c\0%%2$s %%s %%0$d %%1000$d %%' > "$to/seed-formats-3" ;;
  esac
  copy_seeds "$data/regress/$name" '*' "$to"
}

run_one() {
  local name="$1" fuzzer="$2" seconds="$3" out="$4"
  [ -x "$fuzzer" ] || { echo "$name: no fuzzer at $fuzzer" >&2; return 2; }
  # Only what this run finds counts; inputs worth keeping go to tests/data/regress.
  rm -rf "${out:?}/$name"
  mkdir -p "$out/$name"
  local corpus work log="$out/$name.log"
  corpus="$(mktemp -d "${TMPDIR:-/tmp}/tolkwerk-corpus-$name.XXXXXX")"
  work="$(mktemp -d /dev/shm/tolkwerk-fuzzwork-$name.XXXXXX 2>/dev/null || mktemp -d)"
  make_seeds "$name" "$corpus"
  local seeds
  seeds="$(find "$corpus" -type f | wc -l)"

  local started=$SECONDS
  TOLKWERK_FUZZ_WORKDIR="$work" "$fuzzer" "$corpus" \
    -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -dict="$here/catalog.dict" -artifact_prefix="$out/$name/" > "$log" 2>&1
  local rc=$? took=$((SECONDS - started))
  rm -rf "$corpus" "$work"

  local runs findings
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  [ -n "$runs" ] || runs="$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$log" | tail -1)"
  findings="$(find "$out/$name" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)"
  if [ "$rc" -eq 0 ] && [ "$findings" -eq 0 ]; then
    printf '%-10s %12s runs in %4d s from %4d seeds: nothing found\n' "$name" "${runs:-?}" "$took" "$seeds"
    return 0
  fi
  printf '%-10s %12s runs in %4d s from %4d seeds: FOUND %d (exit %d), see %s\n' \
    "$name" "${runs:-?}" "$took" "$seeds" "$findings" "$rc" "$log"
  grep -m1 -E '^(==[0-9]+==ERROR|\*\*\* |SUMMARY)' "$log" || true
  return 1
}

[ $# -ge 3 ] || usage
if [ "$1" = all ]; then
  build="$2" seconds="$3" out="$2/fuzz-runs"
  mkdir -p "$out"
  echo "Running ${#TARGETS[@]} fuzz targets for $seconds s each, side by side ..."
  pids=()
  for t in "${TARGETS[@]}"; do
    run_one "$t" "$build/fuzz_$t" "$seconds" "$out" > "$out/$t.summary" 2>&1 &
    pids+=($!)
  done
  status=0
  for p in "${pids[@]}"; do wait "$p" || status=1; done
  for t in "${TARGETS[@]}"; do cat "$out/$t.summary"; done
  if [ $status -eq 0 ]; then echo "Nothing found."; else echo "Findings above; inputs in $out/<target>/."; fi
  exit $status
fi
[ $# -eq 4 ] || usage
run_one "$1" "$2" "$3" "$4"
