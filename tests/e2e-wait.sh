#!/usr/bin/env bash
# Shared by the end-to-end scripts: sourced, not run. A wait for a peer (a
# namespace being made, a program starting in it, the devices it registers)
# lasts as long as a loaded machine needs: it polls until what it waits for
# is there, and gives up only after `peer_wait` seconds or once the process
# that was to bring it has ended. The caller then fails, naming what never
# came; it never goes on without it.
peer_wait=120

# wait_until PID COMMAND...: true once COMMAND succeeds, tried every 0.2 s;
# false after `peer_wait` seconds, or at once when process PID (if not
# empty) has ended and COMMAND still fails.
wait_until() {
  local pid="$1" deadline=$((SECONDS + peer_wait))
  shift
  until "$@"; do
    if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then
      "$@"
      return
    fi
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}

# True once process $1 has a network namespace other than this shell's (the
# holder that `unshare -n` starts), false when it ended first.
wait_for_namespace() {
  wait_until "$1" in_another_namespace "$1"
}
in_another_namespace() {
  local ns
  ns="$(readlink "/proc/$1/ns/net" 2>/dev/null)" && [ "$ns" != "$(readlink /proc/$$/ns/net)" ]
}
