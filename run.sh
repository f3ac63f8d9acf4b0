#!/usr/bin/env bash
# Installs what is missing, builds, creates the default database beside the program when there is
# none, and starts the program (under a virtual display when there is no display).
cd "$(dirname "$0")"
source scripts/setup.sh
shop_install_missing
# With --postgres: the program against a private PostgreSQL server of this machine, kept with its
# data in /tmp/shop-pg-local-UID (see "Several tills" in the README).
if [[ ${1:-} == --postgres ]]; then
  shift
  shop_install_missing postgresql-15
  shop_build shop
  server=/tmp/shop-pg-local-$(id -u)
  scripts/pg-server.sh keep "$server"
  psql -q "host=$server user=shop dbname=postgres" -c "create database shop" 2>/dev/null || true
  connection="host=$server user=shop dbname=shop"
  ./build/bin/shop-initdb --connection "$connection" 2>/dev/null || true
  # A folder of its own beside the program's: the same program (a hard link), a shop.ini that
  # names the server, and the help and templates.
  till=build/postgres-till
  mkdir -p "$till"
  ln -f build/bin/shop "$till/shop"
  cp -n build/bin/*.html "$till/" 2>/dev/null || true
  printf '[database]\nengine=postgresql\nconnection=%s\n' "$connection" >"$till/shop.ini"
  ./build/bin/shop-initdb "$till"
  program=./$till/shop
else
  # Only the program and its tools: the tests are test.sh's.
  shop_build shop
  ./build/bin/shop-initdb build/bin
  program=./build/bin/shop
fi
if [[ -z "${DISPLAY:-}" ]]; then
  echo "No display: starting the program under xvfb-run (a virtual display nobody can see)."
  exec xvfb-run -a -s "-screen 0 1366x768x24" "$program" "$@"
fi
exec "$program" "$@"
