#!/usr/bin/env bash
# Sets up a machine, builds the programs (not the tests and benchmarks) and
# starts the suite on its embedded default (a SQLite database file). The first
# run creates the database and asks for the library's name and the first operator.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" programs
# Which settings file the programs use (the machine's in /etc/folium, or a user's
# own under ~/.config/folium) is decided by the programs themselves, all alike.
exec "$root/build/bin/folium-start" "$@"
