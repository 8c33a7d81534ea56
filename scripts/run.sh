#!/usr/bin/env bash
# Sets up a machine, builds the programs (not the tests and benchmarks) and
# starts the suite on its embedded default (a SQLite database file). The first
# run creates the database and asks for the library's name and the first operator.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" programs
# The machine's settings live in /etc/folium; a user without root rights keeps
# his own (the programs started from here inherit the choice).
if [ "$(id -u)" -ne 0 ] && [ -z "${FOLIUM_SETTINGS:-}" ] && [ ! -w /etc/folium ]; then
  export FOLIUM_SETTINGS="${XDG_CONFIG_HOME:-$HOME/.config}/folium/connect.conf"
fi
exec "$root/build/bin/folium-start" "$@"
