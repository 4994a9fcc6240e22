#!/usr/bin/env bash
# Runs a command with a private PulseAudio server answering it: a null sink and a null source,
# in a runtime folder of its own, reached through PULSE_SERVER; the server stops when the
# command ends. So the sound that players play and the microphones that record are exercised as
# on a desktop, on a machine without a sound card.
set -euo pipefail
runtime="$(mktemp -d)"
server=""
stop_server() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
  rm -rf "$runtime"
}
trap stop_server EXIT
HOME="$runtime" XDG_RUNTIME_DIR="$runtime" XDG_CONFIG_HOME="$runtime/config" \
  pulseaudio --daemonize=no --system=false -n --exit-idle-time=-1 --disallow-exit --log-target=file:"$runtime/log" \
  -L "module-native-protocol-unix socket=$runtime/native auth-anonymous=1" \
  -L "module-null-sink sink_name=kestrova_sink" \
  -L "module-null-source source_name=kestrova_source" &
server=$!
for _ in $(seq 600); do
  if PULSE_SERVER="unix:$runtime/native" pactl info >/dev/null 2>&1; then break; fi
  if ! kill -0 "$server" 2>/dev/null; then cat "$runtime/log" >&2; exit 1; fi
  sleep 0.1
done
PULSE_SERVER="unix:$runtime/native" pactl info >/dev/null
PULSE_SERVER="unix:$runtime/native" "$@"
