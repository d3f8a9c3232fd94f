#!/usr/bin/env bash
# Runs a command inside a Debian root with chroot, under mounts of its own that nobody else
# sees: a fresh proc, a read-only sysfs, a small /dev of the usual nodes with its own devpts,
# and empty tmpfs on /tmp and /dev/shm. The command runs in a PID namespace of its own, so
# whatever it leaves running (an Xvfb, a demo) ends with it, and the mounts go with the
# namespace: nothing is left mounted on the host, even when this script is killed.
#
#   tools/ci/in_root.sh [--no-network] [--bind HOSTDIR:ROOTDIR]... ROOT COMMAND [ARG]...
#
# --no-network  a private network namespace with only loopback, up
# --bind        HOSTDIR mounted on ROOTDIR inside the root (e.g. a cache of .deb files)
# The command gets a clean environment: PATH, HOME=/root, LANG=C.UTF-8, CI and JOBS passed
# on. Needs root.
set -euo pipefail

if [ "${1:-}" != --inside ]; then
  ns=(--mount --propagation private --pid --fork --kill-child)
  args=()
  while [ $# -gt 0 ]; do
    case "$1" in
      --no-network) ns+=(--net); args+=(--loopback); shift ;;
      --bind) args+=("$1" "$2"); shift 2 ;;
      *) break ;;
    esac
  done
  [ $# -ge 2 ] || { echo "usage: $0 [--no-network] [--bind HOST:ROOT]... ROOT COMMAND..." >&2; exit 2; }
  [ "$(id -u)" -eq 0 ] || { echo "$0: must run as root" >&2; exit 1; }
  [ -x "$1/bin/sh" ] || { echo "$0: $1 is not a root file system" >&2; exit 1; }
  exec unshare "${ns[@]}" "$0" --inside "${args[@]}" "$@"
fi

# Inside the new namespaces.
shift
binds=()
loopback=
while :; do
  case "${1:-}" in
    --bind) binds+=("$2"); shift 2 ;;
    --loopback) loopback=1; shift ;;
    *) break ;;
  esac
done
root=$(cd "$1" && pwd); shift

mount -t proc -o nosuid,nodev,noexec proc "$root/proc"
mount -t sysfs -o ro,nosuid,nodev,noexec sysfs "$root/sys"

mount -t tmpfs -o mode=755,size=1m,nosuid tmpfs "$root/dev"
for n in null zero full random urandom tty; do
  : > "$root/dev/$n"
  mount --bind "/dev/$n" "$root/dev/$n"
done
mkdir "$root/dev/pts" "$root/dev/shm"
mount -t devpts -o newinstance,ptmxmode=0666,mode=620,nosuid,noexec devpts "$root/dev/pts"
ln -s pts/ptmx "$root/dev/ptmx"
ln -s /proc/self/fd "$root/dev/fd"
ln -s /proc/self/fd/0 "$root/dev/stdin"
ln -s /proc/self/fd/1 "$root/dev/stdout"
ln -s /proc/self/fd/2 "$root/dev/stderr"
mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/dev/shm"
mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/tmp"

for b in "${binds[@]}"; do
  mkdir -p "$root/${b#*:}"
  mount --bind "${b%%:*}" "$root/${b#*:}"
done

# The new network namespace has loopback only, and down.
[ -z "$loopback" ] || ip link set lo up

exec chroot "$root" /usr/bin/env -i \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  HOME=/root LANG=C.UTF-8 CI="${CI:-true}" ${JOBS:+JOBS="$JOBS"} \
  "$@"
