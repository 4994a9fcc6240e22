#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test; then the media layer's tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer (scripts/test-sanitized.sh), and a short run of
# the reader's fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
# A failed run ends with what its failed tests printed, where the tail of a long log shows it.
failed_tests() {
  local status=$?
  (cd build && ../scripts/print-failed-tests.sh)
  exit "$status"
}
# Every test twice: with no sound server answering (a headless box, or a desktop when run as
# root), then with a private one answering, so sound really plays and records.
(cd build && PULSE_SERVER=unix:/nonexistent/kestrova-no-sound-server QT_QPA_PLATFORM=offscreen \
  ctest --output-on-failure --parallel "$(nproc)" --timeout 600) || failed_tests
./scripts/with-sound-server.sh bash -c \
  'cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" --timeout 600' \
  || failed_tests
./scripts/test-sanitized.sh
# The fuzz target builds only with clang, which no other step uses: a short run keeps it building
# and running, and it must leave nothing in the temporary folder.
fuzztmp="$(mktemp -d)"
TMPDIR="$fuzztmp" ./fuzz/run.sh 20
if [ -n "$(ls -A "$fuzztmp")" ]; then
  echo "The fuzz target left files in $fuzztmp:" >&2
  ls -A "$fuzztmp" >&2
  exit 1
fi
rmdir "$fuzztmp"
