#!/usr/bin/env bash
# What an operator installs for the world-table server, checked as installed:
#  - the systemd template unit passes systemd's own check, is hardened (systemd-analyze
#    security rates its exposure "OK" or better), and its command line starts the real
#    program, which then stops cleanly on SIGTERM;
#  - the nginx site, TLS lines and all, passes nginx's own check with a certificate in the
#    places it names.
# Usage: packaging.sh KORVANE_SCORES_BINARY
set -euo pipefail
binary="$(realpath "$1")"
root="$(cd "$(dirname "$0")/../.." && pwd)"
unit="$root/packaging/systemd/korvane-scores@.service"
site="$root/packaging/nginx/korvane-scores.conf"
work="$(mktemp -d)"
server_pid=""
cleanup() {
  [[ -z "$server_pid" ]] || kill -KILL "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "packaging: $*" >&2; exit 1; }
nginx_bin="$(command -v nginx || echo /usr/sbin/nginx)"

# The unit, for port 8001, with the program where this build has it.
grep -q '^ExecStart=/usr/bin/korvane-scores ' "$unit" || fail "the unit does not start /usr/bin/korvane-scores"
sed "s#/usr/bin/korvane-scores#$binary#" "$unit" >"$work/korvane-scores@8001.service"
systemd-analyze verify "$work/korvane-scores@8001.service" || fail "systemd-analyze verify"
# Exposure 0.0 (best) to 10.0; 2.0 and less is "OK".
systemd-analyze security --offline=true --threshold=20 "$work/korvane-scores@8001.service" \
  >"$work/security.txt" 2>&1 || { cat "$work/security.txt"; fail "exposure above 2.0"; }
grep -h "Overall exposure" "$work/security.txt"
for setting in "NoNewPrivileges=yes" "ProtectSystem=strict" "DynamicUser=yes" "StateDirectory=korvane-scores"; do
  grep -qx "$setting" "$unit" || fail "the unit lacks $setting"
done

# Its command line, as systemd expands it: %i the instance, ${KORVANE_SCORES_DB} the
# default database (here a file in a temporary folder; port 0 where the unit has 8001).
command="$(sed -n 's/^ExecStart=//p' "$unit")"
command="${command//%i/0}"
command="${command//\$\{KORVANE_SCORES_DB\}/$work/scores.db}"
command="${command/\/usr\/bin\/korvane-scores/$binary}"
read -r -a args <<<"$command"
"${args[@]}" 2>"$work/server.log" &
server_pid=$!
for _ in $(seq 1 200); do grep -q "listening on" "$work/server.log" && break; sleep 0.05; done
grep -q "listening on http://127.0.0.1:[0-9]*, database $work/scores.db (0 results).*client addresses from the proxy at 127.0.0.1" \
  "$work/server.log" || { cat "$work/server.log"; fail "the unit's command line does not start the server"; }
kill -TERM "$server_pid"
status=0
wait "$server_pid" || status=$?
server_pid=""
((status == 0)) || { cat "$work/server.log"; fail "SIGTERM ended the server with status $status"; }

# The site as shipped, with a throw-away certificate where it names one.
cert_dir="$work/letsencrypt/live/scores.example.org"
mkdir -p "$cert_dir" "$work/nginx/logs" "$work/nginx/temp"
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=scores.example.org \
  -keyout "$cert_dir/privkey.pem" -out "$cert_dir/fullchain.pem" >/dev/null 2>&1
grep -q "/etc/letsencrypt/live/scores.example.org/fullchain.pem;  *# tls$" "$site" ||
  fail "the site names no certificate"
sed "s#/etc/letsencrypt#$work/letsencrypt#" "$site" >"$work/nginx/korvane-scores.conf"
cat >"$work/nginx/nginx.conf" <<EOF
pid $work/nginx/nginx.pid;
error_log $work/nginx/logs/error.log;
events {}
http {
    access_log off;
    client_body_temp_path $work/nginx/temp/body;
    proxy_temp_path $work/nginx/temp/proxy;
    fastcgi_temp_path $work/nginx/temp/fastcgi;
    uwsgi_temp_path $work/nginx/temp/uwsgi;
    scgi_temp_path $work/nginx/temp/scgi;
    include $work/nginx/korvane-scores.conf;
}
EOF
"$nginx_bin" -t -q -p "$work/nginx" -e "$work/nginx/logs/error.log" -c "$work/nginx/nginx.conf" ||
  fail "nginx -t of the shipped site"
echo "packaging: unit and site pass"
