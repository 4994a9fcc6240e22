#!/usr/bin/env bash
# Installs every Debian 12 package the build, the tests and the programs need.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
  build-essential cmake ninja-build pkg-config git \
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev libqt6sql6-sqlite libsqlite3-dev libqt6svg6 qt6-svg-dev \
  qt6-qpa-plugins libgl-dev \
  libavformat-dev libavcodec-dev libavfilter-dev libavdevice-dev libswscale-dev \
  libswresample-dev libavutil-dev ffmpeg libavc1394-dev libraw1394-dev libasound2-plugins \
  libfreeimage-dev \
  googletest libgtest-dev libgmock-dev libbenchmark-dev \
  clang libclang-rt-14-dev \
  xvfb xauth x11-utils imagemagick pulseaudio pulseaudio-utils libpulse-dev \
  xorriso handbrake-cli \
  fonts-dejavu-core
