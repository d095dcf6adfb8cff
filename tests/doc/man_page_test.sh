#!/usr/bin/env bash
# The man page of quiltera-cli against the tool's own --help: the same commands (in SYNOPSIS and
# COMMANDS), the same options (OPTIONS), the same exit statuses (EXIT STATUS) and the same
# version, so that neither can change without the other.
# Usage: man_page_test.sh QUILTERA_CLI PAGE (the page as built, version filled in)
set -eo pipefail
cli=$1 page=$2
help=$("$cli" --help)
failed=0

# The words that open the items (.TP, .TQ) of one section; in SYNOPSIS the command of each line.
items() {
    sed 's/\\-/-/g' "$page" | awk -v section="$1" '
        /^\.SH/ { sub(/^\.SH +/, ""); gsub(/"/, ""); here = ($0 == section); next }
        !here { next }
        section == "SYNOPSIS" && /^\.B / && $2 !~ /^-/ { print $2; next }
        tag { sub(/^\.[A-Z]+ +/, ""); gsub(/\\f[A-Z]|"/, ""); split($0, w, " "); print w[1] }
        { tag = /^\.(TP|TQ)/ }' | sort -u
}

# Fails when `what` of the man page's section differs from what --help lists.
compare() {
    local what=$1 section=$2 expected=$3 actual
    actual=$(items "$section")
    [ -n "$expected" ] || { echo "no $what found in --help"; failed=1; return; }
    local missing extra
    missing=$(comm -23 <(echo "$expected") <(echo "$actual"))
    extra=$(comm -13 <(echo "$expected") <(echo "$actual"))
    [ -z "$missing" ] || { echo "$section lacks $what of --help:" $missing; failed=1; }
    [ -z "$extra" ] || { echo "$section has $what that --help doesn't list:" $extra; failed=1; }
}

commands=$(sed -n 's/^  quiltera-cli \([a-z][a-z-]*\).*/\1/p' <<<"$help" | sort -u)
options=$(grep -o -- '--[a-z][a-z0-9-]*' <<<"$help" | sort -u)
statuses=$(sed -n '/^Exit status:/,$p' <<<"$help" | grep -oE '(^|: |, )[0-9] ' | tr -dc '0-9\n' |
           sort -u)
compare commands SYNOPSIS "$commands"
compare commands COMMANDS "$commands"
compare options OPTIONS "$options"
compare "exit statuses" "EXIT STATUS" "$statuses"

version=$("$cli" --version)
grep -q "^\.TH .*\"Quiltera ${version#quiltera-cli }\"" "$page" ||
    { echo "the page's title line doesn't name the version of \"$version\""; failed=1; }
exit $failed
