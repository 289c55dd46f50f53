#!/usr/bin/env bash
# Builds the Debian package, checks it with lintian, installs it on this machine (root, or sudo)
# and checks what was installed: the documentation, the desktop entry, the file type of programs,
# the metainfo and the icons, the bash completions, both programs' versions, zelt-run on an
# example program, zelt-run playing on zelt-sim, where root and an ordinary user keep their
# settings, the window finding the installed help book under Xvfb and its one line without a
# display, the manual pages, and that no path of the source tree went into a program.
# Removes the package at the end unless it was installed before.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi

deb=$(scripts/build-package.sh)
version=$(dpkg-deb -f "$deb" Version)
echo "package $(basename "$deb"): $(du -k "$deb" | cut -f1) KiB"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"

# Debian's own checker: no error and no warning (informational notes are allowed).
if ! lintian_log=$(lintian --fail-on error,warning "$deb" 2>&1); then
  echo "$lintian_log"
  echo "FAILED: lintian finds errors or warnings in $(basename "$deb")"
  exit 1
fi
if grep -q "hardening-" <<<"$(lintian --display-info "$deb" 2>&1)"; then
  lintian --display-info "$deb" 2>&1 | grep "hardening-"
  echo "FAILED: lintian finds programs built without Debian's hardening flags"
  exit 1
fi
echo "ok: lintian, hardening flags included"

work=$(mktemp -d /tmp/zelt-package-XXXXXX)
chmod 755 "$work"
sim_pid=
installed_before=false
dpkg-query -W -f='${Status}' zelt 2>/dev/null | grep -q "install ok installed" && installed_before=true
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null
  rm -rf "$work"
  if ! $installed_before; then
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq zelt >/dev/null || true
  fi
}
trap cleanup EXIT
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null

failures=0
check() {
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
prints() {  # prints TEXT COMMAND...: the command succeeds and its output holds TEXT
  local text=$1
  shift
  local out
  out=$("$@" 2>&1) && grep -qF -- "$text" <<<"$out" || { echo "$out" | tail -5; return 1; }
}
quiet() { "$@" >/dev/null 2>&1; }
silent_stderr() { [ -z "$("$@" 2>&1 >/dev/null)" ]; }

id=io.github.zelt.zelt
check "desktop entry valid" desktop-file-validate /usr/share/applications/$id.desktop
check "metainfo valid" prints "Validation was successful" \
  appstreamcli validate --no-net /usr/share/metainfo/$id.metainfo.xml
for size in 16 24 32 48 64 128 256; do
  check "icon ${size}x$size" test -s /usr/share/icons/hicolor/${size}x$size/apps/$id.png
done
check "scalable icon" test -s /usr/share/icons/hicolor/scalable/apps/$id.svg
for doc in copyright changelog.gz README.md; do
  check "/usr/share/doc/zelt/$doc" test -s /usr/share/doc/zelt/$doc
done
check "the desktop entry opens .frq files" grep -qx "Exec=zelt %f" /usr/share/applications/$id.desktop
check ".frq is a type of its own" grep -q "^[0-9]*:text/x-zelt-program:\*\.frq$" /usr/share/mime/globs2
check "the desktop knows zelt opens it" \
  grep -q "^text/x-zelt-program=.*$id.desktop" /usr/share/applications/mimeinfo.cache
completes() {  # completes PROGRAM WORD TEXT: bash completes WORD after PROGRAM with TEXT among
  bash --norc -c 'source "/usr/share/bash-completion/completions/$1" &&
    f=$(complete -p "$1" | sed -n "s/.* -F \([^ ]*\) .*/\1/p") && COMP_WORDS=("$1" "$2") &&
    COMP_CWORD=1 && "$f" && printf "%s\n" "${COMPREPLY[@]}"' bash "$1" "$2" | grep -qx -- "$3"
}
check "bash completes zelt-run's options" completes zelt-run --ti --timeline
check "bash completes zelt-sim's options" completes zelt-sim --fo --force
no_display() {
  local out status=0
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY zelt 2>&1) || status=$?
  [ "$status" -eq 1 ] && [ "$(wc -l <<<"$out")" -eq 1 ] &&
    grep -q "graphical session.*zelt-run plays programs in a terminal" <<<"$out" ||
    { echo "status $status: $out"; return 1; }
}
check "zelt without a display says why in one line, status 1" no_display
check "zelt --version" prints "zelt $version" zelt --version
check "zelt-run --version" prints "zelt-run $version" zelt-run --version
check "zelt-run checks an installed example" quiet zelt-run --check /usr/share/zelt/examples/demo.frq
check "zelt-run --help names the installed examples" \
  prints "Example programs: /usr/share/zelt/examples" zelt-run --help

# zelt-run identifies zelt-sim and plays a short program on it.
zelt-sim --link "$work/generator" >"$work/sim.log" 2>&1 &
sim_pid=$!
for _ in $(seq 100); do [ -e "$work/generator" ] && break; sleep 0.1; done
check "zelt-sim made its link" test -e "$work/generator"
check "zelt-run plays on zelt-sim" prints "finished after 0.1s" \
  zelt-run --port "$work/generator" - <<<$'dwell 0.1\n1000'
check "zelt-sim answered the identification" prints "identification request" cat "$work/sim.log"
check "a second zelt-sim may not take the link" \
  bash -c "zelt-sim --link '$work/generator' >/dev/null 2>&1; [ \$? -eq 2 ]"

# Settings where Linux keeps them: root too reads its own ~/.config/zelt/zelt.cfg and nothing
# lands beside the programs.
mkdir -p "$work/root-home/.config/zelt"
echo "port=$work/generator" >"$work/root-home/.config/zelt/zelt.cfg"
check "zelt-run as root takes the port from ~/.config/zelt/zelt.cfg" prints "Status          : stopped" \
  env -u XDG_CONFIG_HOME HOME="$work/root-home" zelt-run --labels - <<<$'dwell 0.1\n1000'
kill "$sim_pid" && wait "$sim_pid" 2>/dev/null || true
sim_pid=

# The window, as an ordinary user would start it: settings in the user's directory, with a port
# stored so that no dialog asks for one.
mkdir -p "$work/config/zelt"
echo "port=/dev/null" >"$work/config/zelt/zelt.cfg"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody:nogroup "$work/config"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
window_check() {
  (cd / && scripts_dir=$source_dir/scripts &&
   "$scripts_dir/with-display.sh" "${as_user[@]}" env HOME="$work/config" \
     XDG_CONFIG_HOME="$work/config" timeout 60 zelt --check-help 2>/dev/null)
}
check "the window finds the installed help book" \
  prints "zelt: help book /usr/share/zelt/help/zelt.hhp" window_check
# Root's window reads the port from root's ~/.config (it would ask for one otherwise, and the
# check would not end).
root_window_check() {
  (cd / && "$source_dir/scripts/with-display.sh" env -u XDG_CONFIG_HOME HOME="$work/root-home" \
     timeout 60 zelt --check-help 2>/dev/null)
}
check "root's window reads root's ~/.config/zelt/zelt.cfg" \
  prints "zelt: help book /usr/share/zelt/help/zelt.hhp" root_window_check
if [ "$(id -u)" -eq 0 ]; then
  mkdir -p "$work/user-home/.config/zelt"
  echo "port=/dev/zelt-user-probe" >"$work/user-home/.config/zelt/zelt.cfg"
  chown -R nobody:nogroup "$work/user-home"
  user_run() {  # the port named in the user's file cannot be opened, and the message says so
    local out
    out=$(cd / && setpriv --reuid=nobody --regid=nogroup --clear-groups env -u XDG_CONFIG_HOME \
      HOME="$work/user-home" zelt-run - <<<$'dwell 0.1\n1000' 2>&1)
    [ $? -eq 3 ] && grep -q "/dev/zelt-user-probe" <<<"$out" || { echo "$out"; return 1; }
  }
  check "zelt-run as a user takes the port from that user's ~/.config" user_run
fi
check "nothing beside the programs in /usr/bin" bash -c "! ls /usr/bin/zelt.cfg 2>/dev/null"

for page in zelt zelt-run zelt-sim; do
  check "man $page renders without warnings" silent_stderr env MANWIDTH=80 man --warnings $page
done
check "man zelt-run lists the exit statuses" prints "EXIT STATUS" env MANWIDTH=80 man zelt-run
for program in zelt zelt-run zelt-sim; do
  check "no source path in $program" \
    bash -c "! strings /usr/bin/$program | grep -qF '$source_dir'"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures package check(s) failed"
  exit 1
fi
echo "package checks passed"
