#!/usr/bin/env bash
# A long monkey run: seeded random taps, drags, keys, suspends and clock jumps over the whole game, with
# the checks of the test suite (no crash, no error reaching the error handler, the hub always reachable,
# nothing piling up at the hub). It plays through the program's own session (drawing every frame, routing
# touches and keys as the window does) on a device of the store target (android-device; iphone for itunes),
# with every service answered by the stand-in, and prints the service screens it met. A failure prints its
# seed and event index, the line that replays it and a picture of the screen.
#
# With --offline it plays the game alone instead (no drawing, no services, the default simulator profile):
# some hundred times faster, for runs of millions of events.
#
# Usage: scripts/monkey.sh [--events N] [--seed S] [--scene NAME] [--target STORE] [--debug] [--offline]
#                         [--preset release|dev]
#   defaults: 1000000 events, seed 1, from the title scene "menu", store target "play", the release build.
set -euo pipefail
cd "$(dirname "$0")/.."
events=1000000 seed=1 scene=menu target=play debug= offline= preset=release
while [ $# -gt 0 ]; do
  case "$1" in
    --events) events="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    --scene) scene="$2"; shift 2 ;;
    --target) target="$2"; shift 2 ;;
    --debug) debug=1; shift ;;
    --offline) offline=1; shift ;;
    --preset) preset="$2"; shift 2 ;;
    *) echo "monkey.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
if [ ! -x "build/$preset/tests/monkey_tests" ]; then
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j 6 --target monkey_tests
fi
export WENDLOW_TEST=1 WENDLOW_MONKEY_EVENTS="$events" WENDLOW_MONKEY_SEED="$seed" WENDLOW_MONKEY_SCENE="$scene" \
  WENDLOW_MONKEY_TARGET="$target"
[ -n "$debug" ] && export WENDLOW_MONKEY_DEBUG=1
[ -n "$offline" ] && export WENDLOW_MONKEY_OFFLINE=1
exec "build/$preset/tests/monkey_tests" --gtest_filter=Monkey.LongRun
