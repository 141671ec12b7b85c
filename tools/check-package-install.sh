#!/usr/bin/env bash
# Installs the Debian package on a clean Debian 12 and uses it as a teacher would:
#
#   tools/check-package-install.sh PACKAGE.deb [ROOT]
#
# As root: debootstrap makes a minimal Debian 12 in ROOT (default: a temporary folder, removed at
# the end) from the machine's apt sources, and there `apt-get install ./PACKAGE.deb` brings what
# the package depends on. A user "teacher" then starts `tivslate` on an Xvfb inside that root,
# draws a line with xdotool and waits until the backup of the page is in
# ~/.local/share/TivSlate; `dpkg -r tivslate` must leave that folder as it was. It downloads
# about 150 MB of packages, so CI does not run it.
set -euo pipefail
if [ $# -lt 1 ] || [ ! -f "$1" ]; then
  echo "usage: tools/check-package-install.sh PACKAGE.deb [ROOT]" >&2
  exit 2
fi
package=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
root=${2:-}
keep=1
if [ -z "$root" ]; then
  root=$(mktemp -d)
  # The root of the new system: every user must reach it.
  chmod 755 "$root"
  keep=0
fi
mounted=()
board=
xvfb=
cleanup() {
  local i
  for pid in $board $xvfb; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true; done
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
  if [ "$keep" = 0 ]; then rm -rf --one-file-system "$root"; fi
}
trap cleanup EXIT
inside() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@"; }
teacher=(chroot --userspec=teacher:teacher "$root" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/home/teacher)
display=
as_teacher() { "${teacher[@]}" DISPLAY="$display" "$@"; }
step() { echo "check-package-install: $*"; }

command -v debootstrap >/dev/null || { echo "check-package-install: needs debootstrap" >&2; exit 1; }
if [ ! -x "$root/usr/bin/apt-get" ]; then
  mirror=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -1)
  step "debootstrap bookworm into $root from ${mirror:-deb.debian.org}"
  debootstrap --variant=minbase bookworm "$root" "${mirror:-http://deb.debian.org/debian}" >"$root.debootstrap.log" 2>&1 ||
    { tail -20 "$root.debootstrap.log" >&2; exit 1; }
  rm -f "$root.debootstrap.log"
fi
for fs in proc sys dev; do
  mount --bind "/$fs" "$root/$fs"
  mounted+=("$root/$fs")
done
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true

step "apt-get install ./$(basename "$package") (and Xvfb, xdotool to drive it)"
cp "$package" "$root/tmp/"
inside apt-get update -q >/dev/null
DEBIAN_FRONTEND=noninteractive inside apt-get install -y -q --no-install-recommends \
  "/tmp/$(basename "$package")" xvfb xauth xdotool >"$root/tmp/install.log" 2>&1 ||
  { tail -30 "$root/tmp/install.log" >&2; exit 1; }
inside id teacher >/dev/null 2>&1 || inside useradd -m teacher

folder=$root/home/teacher/.local/share/TivSlate
step "tivslate on an Xvfb of its own, as teacher"
# A root used before keeps the teacher's folder; only a backup written by this run counts.
rm -f "$folder/TivSlateBackUpFile"
# Started directly, not through the function, so that each pid is the program's own (chroot, env
# and the launcher each replace themselves with the next).
# Xvfb picks a display that nobody uses (the machine's X servers share its abstract sockets) and
# writes its number once it accepts connections.
"${teacher[@]}" Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$root/tmp/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$root/tmp/display" ] && break
  sleep 0.1
done
display=:$(cat "$root/tmp/display")
[ "$display" != : ] || { echo "check-package-install: Xvfb did not start" >&2; exit 1; }
"${teacher[@]}" DISPLAY="$display" tivslate >"$root/tmp/board.log" 2>&1 &
board=$!
# The first start ends its welcome screen with a click and then writes the settings file.
for _ in $(seq 60); do
  [ -f "$folder/User.ini" ] && break
  as_teacher xdotool mousemove 960 300 click 1 >/dev/null 2>&1 || true
  sleep 2
done
[ -f "$folder/User.ini" ] || { echo "check-package-install: the welcome never ended" >&2; exit 1; }
step "the welcome screen ended and User.ini is in the teacher's folder; a line on the board"
sleep 5
as_teacher xdotool mousemove 500 500 mousedown 1 >/dev/null
for x in $(seq 500 10 900); do as_teacher xdotool mousemove "$x" 500 >/dev/null; done
as_teacher xdotool mouseup 1 >/dev/null
saved=0
for _ in $(seq 60); do
  [ -s "$folder/TivSlateBackUpFile" ] && { saved=1; break; }
  sleep 1
done
for pid in $board $xvfb; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true; done
board=
xvfb=
[ "$saved" = 1 ] || { echo "check-package-install: no backup in $folder" >&2; cat "$root/tmp/board.log" >&2; exit 1; }
step "the backup is in the teacher's folder: $(wc -l <"$folder/TivSlateBackUpFile") lines"

before=$(cd "$folder" && ls -la --time-style=+ . | sort)
step "dpkg -r tivslate"
inside dpkg -r tivslate >/dev/null
[ ! -e "$root/usr/lib/tivslate" ] || { echo "check-package-install: /usr/lib/tivslate is still there" >&2; exit 1; }
after=$(cd "$folder" && ls -la --time-style=+ . | sort)
[ "$before" = "$after" ] || { echo "check-package-install: dpkg -r changed $folder" >&2; exit 1; }
step "the teacher's folder is as it was; passed"
