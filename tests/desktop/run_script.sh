#!/usr/bin/env bash
# scripts/run, which `make run` calls with the build folder: tovin gets the
# words after the folder; without a display it runs on a private X server
# that serves VNC on 127.0.0.1 only, asks for a password kept in the
# user's own files, lets no other X client in, and ends with tovin.
#   run_script.sh SOURCE_DIR
# A stand-in for tovin notes what it finds. Exit 77 (skipped) without Xvnc.
set -u
source=$1
command -v Xvnc >/dev/null || { echo "no Xvnc (scripts/setup installs it)"; exit 77; }
# The X server keeps its sockets and locks in /tmp whatever TMPDIR says:
# where it may, the test has a /tmp of its own (root a mount namespace,
# another user a user namespace with it), gone when the test ends.
if [ -z "${TOVIN_OWN_TMP:-}" ]; then
  for how in -m -Urm; do
    if unshare "$how" --propagation private true 2>/dev/null; then
      exec unshare "$how" --propagation private env TOVIN_OWN_TMP=1 TMPDIR=/tmp \
        bash -c 'mount -t tmpfs tovin-tmp /tmp && exec bash "$0" "$@"' "$0" "$@"
    fi
  done
fi
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tovin-run-test.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/build/bin" "$tmp/home" "$tmp/tmp"
cat >"$tmp/build/bin/tovin" <<'EOF'
#!/usr/bin/env bash
echo "words: $*"
echo "display: ${DISPLAY:-}"
[ -n "${XAUTHORITY:-}" ] || exit 0
port=$((5900 + ${DISPLAY#:}))
echo "listening: $(ss -Hltn "sport = :$port" | awk '{print $4}' | sort | paste -sd ' ')"
# The security types the VNC server offers: their count, then each.
exec 3<>"/dev/tcp/127.0.0.1/$port"
read -r version <&3
printf '%s\n' "$version" >&3
read -r count first < <(head -c 2 <&3 | od -An -tu1)
echo "security: $count $first"
exec 3>&-
xdpyinfo >/dev/null 2>&1 && echo "x: with the cookie"
XAUTHORITY=/nonexistent xdpyinfo >/dev/null 2>&1 && echo "x: without the cookie"
echo "xvnc: $(pgrep -f -- "-rfbauth $HOME/" | wc -l)"
EOF
chmod +x "$tmp/build/bin/tovin"
fail() { echo "FAIL: $*"; cat "$tmp/out"; exit 1; }
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XAUTHORITY HOME="$tmp/home" TMPDIR="$tmp/tmp" "$@" \
    bash "$source/scripts/run" "$tmp/build" x 12 25 2026 >"$tmp/out" 2>&1 || fail "scripts/run failed"
}
has() { grep -qxF -- "$1" "$tmp/out" || fail "expected '$1'"; }

# With a display tovin runs on it, with the words after the folder.
run DISPLAY=:99
has "words: x 12 25 2026"
has "display: :99"
grep -q "^listening" "$tmp/out" && fail "a VNC server was started"

# Without one: the private X server, and nothing of it left afterwards.
run
has "words: x 12 25 2026"
has "listening: 127.0.0.1:$((5900 + $(sed -n 's/^display: ://p' "$tmp/out")))"
has "security: 1 2"
has "x: with the cookie"
grep -q "without the cookie" "$tmp/out" && fail "the X display took a client without the cookie"
has "xvnc: 1"
pgrep -f -- "-rfbauth $tmp/home/" >/dev/null && fail "Xvnc still runs"
[ -z "$(ls -A "$tmp/tmp")" ] || fail "left in TMPDIR: $(ls -A "$tmp/tmp")"
grep -q "^The VNC password is in $tmp/home/.config/tovin/vnc-password.$" "$tmp/out" || fail "no word of the password"
for f in vnc-password vncpasswd; do
  [ "$(stat -c %a "$tmp/home/.config/tovin/$f")" = 600 ] || fail "$f is not the user's alone"
done
echo "PASS"
