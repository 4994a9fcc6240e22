#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test; then the media layer's tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer (scripts/test-sanitized.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" --timeout 600)
./scripts/test-sanitized.sh
