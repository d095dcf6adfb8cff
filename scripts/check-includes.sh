#!/usr/bin/env bash
# Fails, listing them, when a source file of a folder in the layer table of ARCHITECTURE.md
# includes ("...") a file of a folder that its row's "may include" column doesn't name. The
# table is the one rule: its first column names the folders (nested ones such as `a/b/` too),
# the "may include" column names the folders below in backticks, says "all of the above" for
# every folder of the rows before, or names none ("nothing of ours"). A file belongs to the
# longest folder that holds it; it may always include its own folder's files. An include is
# looked for beside the including file first, then from the root; one that lands in no folder
# of the table (generated headers, the tests') is not checked.
# Usage: check-includes.sh [ROOT]  (default: this repository)
set -euo pipefail
root=${1:-$(dirname "$0")/..}
cd "$root"
[ -f ARCHITECTURE.md ] || { echo "check-includes: no ARCHITECTURE.md in $PWD" >&2; exit 2; }

table=$(awk -F'|' '
    # The table whose header has a "may include" column; it ends at the first line that is no row.
    !/^ *\|/ { if (column) exit; next }
    !column { for (i = 2; i < NF; i++) if ($i ~ /^ *may include *$/) column = i; next }
    $2 !~ /`/ { next }
    {
        folder = $2; gsub(/[ `]/, "", folder); sub(/\/$/, "", folder)
        cell = $column; allowed = ""
        if (cell ~ /all of the above/) allowed = above
        while (match(cell, /`[^`]*`/)) {
            name = substr(cell, RSTART + 1, RLENGTH - 2); sub(/\/$/, "", name)
            allowed = allowed " " name
            cell = substr(cell, RSTART + RLENGTH)
        }
        print folder ":" allowed
        above = above " " folder
    }' ARCHITECTURE.md)
if [ -z "$table" ]; then
    echo "check-includes: ARCHITECTURE.md has no layer table with a \"may include\" column" >&2
    exit 2
fi

folders=$(cut -d: -f1 <<<"$table")
mapfile -t sources < <(for f in $folders; do
    [ -d "$f" ] && find "$f" -type f \( -name '*.h' -o -name '*.cpp' \); done | sort -u)
[ ${#sources[@]} -gt 0 ] || { echo "check-includes: no sources in the table's folders" >&2; exit 2; }

# Awk reads the table, then every file of the tree (to resolve includes beside their file),
# then the include lines as FILE:LINE:TEXT.
upward=$( {
    sed 's/^/table /' <<<"$table"
    find . -type f -not -path './.git/*' -not -path './build/*' | sed 's|^\./|file |'
    grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "${sources[@]}" || true
} | awk '
    function owner(path,   f, best) {
        best = ""
        for (f in may) if (index(path, f "/") == 1 && length(f) > length(best)) best = f
        return best
    }
    function normal(path,   parts, n, i, out) {
        n = split(path, parts, "/"); out = ""
        for (i = 1; i <= n; i++) {
            if (parts[i] == ".") continue
            if (parts[i] == "..") { sub(/\/?[^\/]*$/, "", out); continue }
            out = out == "" ? parts[i] : out "/" parts[i]
        }
        return out
    }
    function resolve(from, target,   beside) {
        beside = from; sub(/[^\/]*$/, "", beside)
        beside = normal(beside target)
        return beside in exists ? beside : normal(target)
    }
    /^table / { row = substr($0, 7); f = row; sub(/:.*/, "", f); may[f] = " " substr(row, length(f) + 2) " "; next }
    /^file / { exists[substr($0, 6)] = 1; next }
    {
        file = $0; sub(/:.*/, "", file)
        rest = substr($0, length(file) + 2); line = rest; sub(/:.*/, "", line)
        target = rest; sub(/^[^"]*"/, "", target); sub(/".*/, "", target)
        target = resolve(file, target)
        from = owner(file); to = owner(target)
        if (to == "" || to == from || index(may[from], " " to " ")) next
        printf "  %s:%s includes \"%s\": %s/ may not include %s/\n", file, line, target, from, to
    }') || exit 2
if [ -n "$upward" ]; then
    echo "check-includes: these includes point up the layer table of ARCHITECTURE.md:" >&2
    echo "$upward" >&2
    exit 1
fi
echo "check-includes: every include of the table's folders points down"
