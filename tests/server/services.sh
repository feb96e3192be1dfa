#!/usr/bin/env bash
# The real parts the world-table server's tests run against, started on loopback for one
# build folder and stopped again:
#   - a throw-away PostgreSQL cluster (Debian's postgresql): initdb and pg_ctl in a
#     temporary folder, on a free port of 127.0.0.1, its unix socket in that folder, password
#     logins (scram-sha-256) for an administrator and for the server's role;
#   - nginx with the shipped site (packaging/nginx/korvane-scores.conf) as an operator
#     installs it, with the lines of its certificate left out, on a free port of 127.0.0.1,
#     passing requests to two free ports where the tests start korvane-scores processes.
# Both run as an unprivileged user: as root (initdb refuses root) as nobody.
#
#   services.sh start STATE   starts both and writes STATE/services.env (what the tests read)
#                             and STATE/pgpass (the passwords, mode 0600)
#   services.sh stop STATE    stops both and removes their folder; fails when anything of
#                             them still runs afterwards
#
# ctest runs start and stop as the fixture of the server tests (tests/CMakeLists.txt), so a
# plain `ctest` in a build folder starts what the tests need and stops it at the end, also
# when tests fail. A start stops whatever an earlier start in STATE left behind.
set -euo pipefail
action="${1:-}"
state="${2:-}"
[[ "$action" == start || "$action" == stop ]] && [[ -n "$state" ]] ||
  { echo "usage: services.sh start|stop STATE_FOLDER" >&2; exit 2; }
[[ "$action" == start || -d "$state" ]] || exit 0
mkdir -p "$state"
state="$(cd "$state" && pwd)"
root="$(cd "$(dirname "$0")/../.." && pwd)"
site="$root/packaging/nginx/korvane-scores.conf"
pg_bin="$(pg_config --bindir 2>/dev/null || true)"
[[ -x "$pg_bin/initdb" ]] || pg_bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)"

# nginx lives in /usr/sbin, which is not on every user's PATH.
nginx_bin="$(command -v nginx || echo /usr/sbin/nginx)"

as_user=()
if [[ "$(id -u)" -eq 0 ]]; then
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
fi

stop() {
  local env="$state/services.env"
  [[ -f "$env" ]] || return 0
  # shellcheck disable=SC1090
  source "$env"
  local left=0
  if [[ -n "${KORVANE_PG_DATA:-}" && -d "$KORVANE_PG_DATA" ]]; then
    "${as_user[@]}" "$pg_bin/pg_ctl" -D "$KORVANE_PG_DATA" -m fast -w -t 30 stop >/dev/null 2>&1 ||
      "${as_user[@]}" "$pg_bin/pg_ctl" -D "$KORVANE_PG_DATA" -m immediate -w -t 10 stop >/dev/null 2>&1 || true
    if "${as_user[@]}" "$pg_bin/pg_ctl" -D "$KORVANE_PG_DATA" status >/dev/null 2>&1; then
      echo "services: PostgreSQL in $KORVANE_PG_DATA still runs" >&2
      left=1
    fi
  fi
  if [[ -n "${KORVANE_NGINX_PID_FILE:-}" && -f "$KORVANE_NGINX_PID_FILE" ]]; then
    local pid
    pid="$(cat "$KORVANE_NGINX_PID_FILE")"
    if [[ -n "$pid" ]] && kill -QUIT "$pid" 2>/dev/null; then
      for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
      kill -KILL "$pid" 2>/dev/null || true
      sleep 0.1
    fi
    if [[ -n "$pid" ]] && kill -0 "$pid" 2>/dev/null; then
      echo "services: nginx ($pid) still runs" >&2
      left=1
    fi
  fi
  if ((left == 0)); then
    [[ -z "${KORVANE_SERVICES_RUN:-}" ]] || rm -rf "$KORVANE_SERVICES_RUN"
    rm -f "$env" "$state/pgpass"
  fi
  return "$left"
}

# A free TCP port on 127.0.0.1 below the range the system hands out for outgoing
# connections, so that no client socket of the tests takes it meanwhile.
free_port() {
  python3 - "$@" <<'EOF'
import random, socket, sys
low = int(open('/proc/sys/net/ipv4/ip_local_port_range').read().split()[0])
taken = set(int(p) for p in sys.argv[1:])
for _ in range(1000):
    port = random.randint(20000, max(20001, low - 1))
    if port in taken:
        continue
    s = socket.socket()
    try:
        s.bind(('127.0.0.1', port))
    except OSError:
        continue
    finally:
        s.close()
    print(port)
    break
else:
    sys.exit('no free port')
EOF
}

secret() { head -c 18 /dev/urandom | base64 | tr -d '/+='; }

start() {
  stop || true
  local run
  run="$(mktemp -d /tmp/korvane-services.XXXXXX)"
  chmod 0700 "$run"
  [[ ${#as_user[@]} -eq 0 ]] || chown 65534:65534 "$run"
  local pg_port nginx_port up1 up2
  pg_port="$(free_port)"
  nginx_port="$(free_port "$pg_port")"
  up1="$(free_port "$pg_port" "$nginx_port")"
  up2="$(free_port "$pg_port" "$nginx_port" "$up1")"
  local admin_password user_password
  admin_password="$(secret)"
  user_password="$(secret)"

  # What stop needs is written first, so that a start that fails half-way is cleaned up.
  cat >"$state/services.env" <<EOF
KORVANE_SERVICES_RUN=$run
KORVANE_PG_DATA=$run/pg
KORVANE_NGINX_PID_FILE=$run/nginx/nginx.pid
EOF

  # PostgreSQL: the administrator makes one database per test; the server's role owns them
  # and is no superuser.
  printf '%s\n' "$admin_password" >"$run/admin-password"
  [[ ${#as_user[@]} -eq 0 ]] || chown 65534:65534 "$run/admin-password"
  "${as_user[@]}" "$pg_bin/initdb" -D "$run/pg" -U korvane_admin --auth=scram-sha-256 \
    --pwfile="$run/admin-password" -E UTF8 --locale=C.UTF-8 --no-sync >"$run/initdb.log" 2>&1 ||
    { cat "$run/initdb.log" >&2; exit 1; }
  rm -f "$run/admin-password"
  "${as_user[@]}" "$pg_bin/pg_ctl" -D "$run/pg" -l "$run/postgresql.log" -w -t 60 \
    -o "-c listen_addresses=127.0.0.1 -p $pg_port -c unix_socket_directories=$run -c max_connections=300" \
    start >/dev/null || { cat "$run/postgresql.log" >&2; exit 1; }
  umask 077
  cat >"$state/pgpass" <<EOF
127.0.0.1:$pg_port:*:korvane_admin:$admin_password
127.0.0.1:$pg_port:*:korvane:$user_password
EOF
  PGPASSFILE="$state/pgpass" "$pg_bin/psql" -q -v ON_ERROR_STOP=1 -h 127.0.0.1 -p "$pg_port" \
    -U korvane_admin -d postgres \
    -c "CREATE ROLE korvane LOGIN PASSWORD '$user_password'" >/dev/null

  # nginx with the shipped site: certificate lines out, its ports on 127.0.0.1, the two
  # processes' ports. Each change must find its line, or the site has changed shape.
  mkdir -p "$run/nginx/logs" "$run/nginx/temp"
  sed -e '/# tls$/d' \
    -e "s/^\(    \)listen 80;$/\1listen 127.0.0.1:$nginx_port;/" \
    -e '/^    listen \[::\]:80;$/d' \
    -e "s/server 127\.0\.0\.1:8001 /server 127.0.0.1:$up1 /" \
    -e "s/server 127\.0\.0\.1:8002 /server 127.0.0.1:$up2 /" \
    "$site" >"$run/nginx/korvane-scores.conf"
  for expect in "listen 127.0.0.1:$nginx_port;" "server 127.0.0.1:$up1 " "server 127.0.0.1:$up2 "; do
    grep -qF "$expect" "$run/nginx/korvane-scores.conf" ||
      { echo "services: the shipped site has no line to become '$expect'" >&2; exit 1; }
  done
  ! grep -qE 'ssl|listen 80|8001|8002' "$run/nginx/korvane-scores.conf" ||
    { echo "services: the shipped site kept a line meant for the real host" >&2; exit 1; }
  cat >"$run/nginx/nginx.conf" <<EOF
worker_processes auto;
pid $run/nginx/nginx.pid;
error_log $run/nginx/logs/error.log warn;
events { worker_connections 4096; }
http {
    access_log $run/nginx/logs/access.log;
    client_body_temp_path $run/nginx/temp/body;
    proxy_temp_path $run/nginx/temp/proxy;
    fastcgi_temp_path $run/nginx/temp/fastcgi;
    uwsgi_temp_path $run/nginx/temp/uwsgi;
    scgi_temp_path $run/nginx/temp/scgi;
    include $run/nginx/korvane-scores.conf;
}
EOF
  [[ ${#as_user[@]} -eq 0 ]] || chown -R 65534:65534 "$run/nginx"
  "${as_user[@]}" "$nginx_bin" -p "$run/nginx" -e "$run/nginx/logs/error.log" -c "$run/nginx/nginx.conf" ||
    { cat "$run/nginx/logs/error.log" >&2; exit 1; }
  for _ in $(seq 1 100); do [[ -s "$run/nginx/nginx.pid" ]] && break; sleep 0.05; done
  [[ -s "$run/nginx/nginx.pid" ]] || { cat "$run/nginx/logs/error.log" >&2; exit 1; }

  cat >>"$state/services.env" <<EOF
KORVANE_PG_HOST=127.0.0.1
KORVANE_PG_PORT=$pg_port
KORVANE_PG_ADMIN=korvane_admin
KORVANE_PG_USER=korvane
KORVANE_PG_PASSFILE=$state/pgpass
KORVANE_NGINX_PORT=$nginx_port
KORVANE_UPSTREAM_PORTS="$up1 $up2"
KORVANE_NGINX_LOG=$run/nginx/logs/access.log
EOF
  echo "services: PostgreSQL on 127.0.0.1:$pg_port, nginx on 127.0.0.1:$nginx_port to $up1 and $up2"
}

if [[ "$action" == start ]]; then
  start
else
  stop
fi
