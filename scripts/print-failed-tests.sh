#!/usr/bin/env bash
# Run in a build folder after a failed ctest run: prints again what each failed test printed
# (from ctest's own log), so that the end of a long run's output says why each one failed.
set -euo pipefail
log=Testing/Temporary/LastTest.log
failed=Testing/Temporary/LastTestsFailed.log
[ -f "$log" ] && [ -f "$failed" ] || exit 0
echo "=== What the failed tests printed (the last 80 lines of each) ==="
cut -d: -f2- "$failed" | while IFS= read -r name; do
  echo "--- $name"
  awk -v name="$name" '
    /^[0-9]+\/[0-9]+ Testing: / { inside = substr($0, index($0, ": ") + 2) == name }
    inside && /^Output:/ { copying = 1; next }
    copying && /^<end of output>/ { copying = 0; inside = 0 }
    copying && !/^-+$/ { print }' "$log" | tail -n 80
done
