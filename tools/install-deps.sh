#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run.
# Idempotent: packages already present are left as they are.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache git pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6opengl6-dev
  libqt6sql6-sqlite qt6-qpa-plugins libgl-dev libegl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fonts-dejavu-core fonts-liberation2 poppler-utils
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev ffmpeg
  python3-ezdxf
  xvfb xauth
  ocl-icd-opencl-dev opencl-headers pocl-opencl-icd clinfo
)
# Developer tools that building and testing do not need, with THLM_DEV_TOOLS=1: NASA CEA2
# (rocketcea) for tools/time_cea2.py, xdotool to drive the window under Xvfb by hand, ImageMagick's
# import to take its screenshots, perf (linux-perf) to profile the benchmarks, VTK's own Python
# reader (python3-vtk9), with which the VTK export test reads its file back instead of skipping, and
# strace, with which tools/memory-sweep.sh sees the fault signals of its runs.
if [ "${THLM_DEV_TOOLS:-0}" = "1" ]; then
  packages+=(rocketcea xdotool imagemagick linux-perf python3-vtk9 strace)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
# Wait for another apt run (a second checkout installing at the same time) instead of failing.
apt_wait=(-o DPkg::Lock::Timeout=900)
$SUDO apt-get "${apt_wait[@]}" update -qq
$SUDO apt-get "${apt_wait[@]}" install -y -qq --no-install-recommends "${missing[@]}"
