#!/usr/bin/env bash
# Checks the layering of src/ (CONVENTIONS.md) and prints every place that breaks it.
# The layers, lowest first: platform < audio < gfx < store < game < app. A layer uses only
# itself and the layers below it.
#
#   check-layers.sh [--includes] [source root]
#       the includes: only src/platform/ includes the headers of SDL, FreeType, fontconfig,
#       libxmp, libcurl, ALSA and X11 (the benchmarks may include SDL's, to compare against
#       it); no file of src/ includes a header of a higher layer; no circle of includes
#       crosses folders. The build runs this before it compiles anything.
#   check-layers.sh --calls LIB...
#       the calls: the six layers' static libraries, lowest first; no library leaves
#       undefined a symbol that a higher one defines. The build runs this once the libraries
#       are built, before it links the program.
#   check-layers.sh --graph [source root]
#       the CMake graph: configured afresh with --graphviz, each of the six libraries
#       korvane_LAYER exists, links the one right below it, and every link between two of
#       them runs downward.
#   check-layers.sh [source root] --all LIB...
#       all three (the layers test).
# Exit status 1 when a rule is broken.
set -uo pipefail

layers=(platform audio gfx store game app)
rank() {  # the layer's place, lowest 0; nothing for a name that is not a layer
  local i
  for i in "${!layers[@]}"; do [ "${layers[$i]}" = "$1" ] && echo "$i" && return; done
}

status=0
report() {
  echo "$1: $2"
  status=1
}

check_includes() {  # source root
  local hit file folder target
  local libraries='^[[:space:]]*#[[:space:]]*include[[:space:]]*<(SDL[^>]*|SDL2/[^>]*|ft2build\.h|freetype/[^>]*|fontconfig/[^>]*|xmp\.h|curl/[^>]*|alsa/[^>]*|X11/[^>]*)>'
  while IFS= read -r hit; do
    file="${hit%%:*}"
    case "$file" in
      src/platform/*) ;;
      bench/*) [[ "$hit" =~ \<SDL ]] || report "$hit" "library header outside src/platform" ;;
      *) report "$hit" "library header outside src/platform" ;;
    esac
  done < <(cd "$1" && grep -rnE "$libraries" src tests bench tools 2>/dev/null)

  local includes='^[[:space:]]*#[[:space:]]*include[[:space:]]*"(platform|audio|gfx|store|game|app)/'
  while IFS= read -r hit; do
    file="${hit%%:*}"
    folder="${file#src/}"
    folder="${folder%%/*}"
    [[ "$hit" =~ \"([a-z]+)/ ]] && target="${BASH_REMATCH[1]}"
    [ -n "$(rank "$folder")" ] || continue
    if [ "$(rank "$target")" -gt "$(rank "$folder")" ]; then
      report "$hit" "$folder includes $target, a higher layer"
    fi
  done < <(cd "$1" && grep -rnE "$includes" src 2>/dev/null)
}

# A circle of includes whose files lie in more than one folder of src/: a file and its
# header count as one unit (Canvas.h and Canvas.cpp), the circles inside one folder are
# allowed.
check_circles() {  # source root
  local line
  while IFS= read -r line; do
    report "circle" "$line"
  done < <(cd "$1" && python3 - <<'PY'
import os, re, sys
units = {}
for folder, _, names in os.walk("src"):
    for n in names:
        if n.endswith((".h", ".cpp")):
            units.setdefault(os.path.splitext(os.path.join(folder, n))[0], []).append(
                os.path.join(folder, n))
edges = {u: set() for u in units}
for u, files in units.items():
    for f in files:
        for inc in re.findall(r'^\s*#\s*include\s*"([^"]+)"', open(f).read(), re.M):
            for cand in (os.path.join("src", inc), os.path.join(os.path.dirname(f), inc)):
                target = os.path.splitext(os.path.normpath(cand))[0]
                if os.path.exists(cand) and target in units:
                    if target != u:
                        edges[u].add(target)
                    break
sys.setrecursionlimit(100000)
index, low, stack, on, counter = {}, {}, [], set(), [0]
def visit(v):
    index[v] = low[v] = counter[0]
    counter[0] += 1
    stack.append(v)
    on.add(v)
    for w in edges[v]:
        if w not in index:
            visit(w)
            low[v] = min(low[v], low[w])
        elif w in on:
            low[v] = min(low[v], index[w])
    if low[v] == index[v]:
        part = []
        while True:
            w = stack.pop()
            on.discard(w)
            part.append(w)
            if w == v:
                break
        if len({os.path.dirname(x) for x in part}) > 1:
            print("these files include each other across folders: " + " ".join(sorted(part)))
for v in sorted(edges):
    if v not in index:
        visit(v)
PY
)
}

check_calls() {  # the six libraries, lowest first
  if [ "$#" -ne "${#layers[@]}" ]; then
    echo "--calls needs the ${#layers[@]} libraries, lowest first"
    status=1
    return
  fi
  local work i j sym
  work="$(mktemp -d)"
  local -a libs=("$@")
  for i in "${!libs[@]}"; do
    # Strong definitions only: an inline function or a template that a higher layer also
    # instantiates is weak there and belongs to nobody.
    nm -P -g --defined-only "${libs[$i]}" 2>/dev/null |
      awk 'NF >= 2 && $2 ~ /^[TDBRC]$/ { print $1 }' | sort -u >"$work/strong.$i"
    nm -P -g --defined-only "${libs[$i]}" 2>/dev/null |
      awk 'NF >= 2 && $2 != "U" { print $1 }' | sort -u >"$work/defined.$i"
    nm -P -u "${libs[$i]}" 2>/dev/null | awk 'NF >= 2 && $2 == "U" { print $1 }' | sort -u |
      comm -23 - "$work/defined.$i" >"$work/undefined.$i"
  done
  for i in "${!libs[@]}"; do
    for ((j = i + 1; j < ${#libs[@]}; ++j)); do
      while IFS= read -r sym; do
        [ -n "$sym" ] || continue
        report "${layers[$i]}" "uses $(echo "$sym" | c++filt), which ${layers[$j]} (a higher layer) defines"
      done < <(comm -12 "$work/undefined.$i" "$work/strong.$j")
    done
  done
  rm -rf "$work"
}

check_graph() {  # source root
  local work dot line from to
  work="$(mktemp -d)"
  if ! cmake -S "$1" -B "$work" -DKORVANE_BENCH=OFF --graphviz="$work/layers.dot" >"$work/log" 2>&1; then
    cat "$work/log"
    report "cmake" "the project does not configure"
    rm -rf "$work"
    return
  fi
  dot="$work/layers.dot"
  declare -A name=()
  while IFS= read -r line; do
    [[ "$line" =~ \"(node[0-9]+)\"[[:space:]]*\[[[:space:]]*label[[:space:]]*=[[:space:]]*\"([^\"]+)\" ]] &&
      name["${BASH_REMATCH[1]}"]="${BASH_REMATCH[2]}"
  done <"$dot"
  declare -A linked=()
  local layer
  for layer in "${layers[@]}"; do
    printf '%s\n' "${name[@]}" | grep -qx "korvane_$layer" || report "cmake" "no library korvane_$layer"
  done
  while IFS= read -r line; do
    [[ "$line" =~ \"(node[0-9]+)\"[[:space:]]*-\>[[:space:]]*\"(node[0-9]+)\" ]] || continue
    from="${name[${BASH_REMATCH[1]}]:-}"
    to="${name[${BASH_REMATCH[2]}]:-}"
    [[ "$from" == korvane_* && "$to" == korvane_* ]] || continue
    local rf rt
    rf="$(rank "${from#korvane_}")"
    rt="$(rank "${to#korvane_}")"
    [ -n "$rf" ] && [ -n "$rt" ] || continue
    linked["$rf.$rt"]=1
    [ "$rt" -lt "$rf" ] || report "cmake" "$from links $to, which is not below it"
  done <"$dot"
  local i
  for ((i = 1; i < ${#layers[@]}; ++i)); do
    [ -n "${linked[$i.$((i - 1))]:-}" ] ||
      report "cmake" "korvane_${layers[$i]} does not link korvane_${layers[$((i - 1))]}"
  done
  rm -rf "$work"
}

root="$(dirname "$0")/.."
mode=includes
case "${1:-}" in
  --includes) shift; root="${1:-$root}" ;;
  --calls) shift; mode=calls ;;
  --graph) shift; mode=graph; root="${1:-$root}" ;;
  "") ;;
  *) root="$1"; shift; [ "${1:-}" = "--all" ] && { mode=all; shift; } ;;
esac

case "$mode" in
  includes)
    check_includes "$root"
    check_circles "$root"
    ;;
  calls) check_calls "$@" ;;
  graph) check_graph "$root" ;;
  all)
    check_includes "$root"
    check_circles "$root"
    check_graph "$root"
    check_calls "$@"
    ;;
esac

[ "$status" -eq 0 ] && echo "layers ($mode): ok"
exit "$status"
