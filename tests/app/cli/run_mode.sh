#!/bin/sh
# Runs one command-line mode as a script would, with a home folder of its own that is removed
# afterwards (the smoke test writes into the data directory there). Exits with the mode's code.
home=$(mktemp -d) || exit 1
env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME HOME="$home" XDG_RUNTIME_DIR="$home" "$@"
code=$?
rm -rf "$home"
exit $code
