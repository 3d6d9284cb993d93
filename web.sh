#!/usr/bin/env bash
# Builds the game's web page and serves it at http://127.0.0.1:PORT/ (8080 by default) until
# stopped. Installs what is missing first; the page's libraries are built once from Debian's
# sources into ~/.cache/thola-web (tools/web_deps.sh) and again only when a version changes.
#   ./web.sh [--port N]
set -euo pipefail
cd "$(dirname "$0")"
port=8080
while [ $# -gt 0 ]; do
  case "$1" in
    --port) [ $# -ge 2 ] || { echo "web.sh: --port needs a number" >&2; exit 2; }; port=$2; shift 2 ;;
    --port=*) port=${1#--port=}; shift ;;
    -h|--help) echo "usage: ./web.sh [--port N]"; exit 0 ;;
    *) echo "web.sh: unknown argument \"$1\"; usage: ./web.sh [--port N]" >&2; exit 2 ;;
  esac
done
if ! [[ "$port" =~ ^[0-9]+$ ]] || [ "$port" -gt 65535 ]; then
  echo "web.sh: --port must be a number from 0 to 65535, not \"$port\"" >&2
  exit 2
fi
bash tools/build_web.sh
exec node tools/web_serve.mjs --dir build-web/page --port "$port"
