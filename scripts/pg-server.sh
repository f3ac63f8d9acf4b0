#!/usr/bin/env bash
# pg-server.sh start|keep|stop DIR: a private PostgreSQL server in DIR, reached only by the Unix
# socket in DIR (no TCP). As root it runs as the user nobody, since the server refuses to run as
# root. start makes a new one (the tests'); keep starts the one in DIR when there is one, with its
# data, and makes it otherwise (./run.sh --postgres). Both write the connection string to
# DIR/conninfo.
set -euo pipefail
cmd=$1
dir=$2
bin=$(find /usr/lib/postgresql -maxdepth 2 -name bin -type d 2>/dev/null | sort -V | tail -1)
if [[ -z $bin ]]; then
    echo "PostgreSQL server not installed (postgresql-15)" >&2
    exit 1
fi
as=()
if [[ $(id -u) -eq 0 ]]; then
    as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
launch() {
    # The tests' data is thrown away afterwards: no fsync for them.
    local fast=""
    [[ $cmd == start ]] && fast="-c fsync=off -c full_page_writes=off"
    "${as[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
        -o "-c listen_addresses='' -c unix_socket_directories='$dir' $fast -c max_connections=100" \
        start >/dev/null || { cat "$dir/server.log" >&2; exit 1; }
    echo "host=$dir user=shop dbname=postgres" >"$dir/conninfo"
}
case $cmd in
keep)
    if [[ -d $dir/data ]]; then
        "${as[@]}" "$bin/pg_ctl" -D "$dir/data" status >/dev/null 2>&1 || launch
        echo "host=$dir user=shop dbname=postgres" >"$dir/conninfo"
        exit 0
    fi
    ;&
start)
    if [[ -f $dir/data/postmaster.pid ]]; then
        "${as[@]}" "$bin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    mkdir -p "$dir"
    if ((${#as[@]})); then chown nobody:nogroup "$dir"; fi
    "${as[@]}" "$bin/initdb" -D "$dir/data" -U shop --auth=trust -E UTF8 --locale=C.UTF-8 \
        >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }
    launch
    ;;
stop)
    if [[ -d $dir/data ]]; then
        "${as[@]}" "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    ;;
*)
    echo "usage: $0 start|keep|stop DIR" >&2
    exit 2
    ;;
esac
