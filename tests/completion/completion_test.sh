#!/usr/bin/env bash
# The bash completion of quiltera-cli, run as bash-completion runs it: the commands and each
# command's options are those of `quiltera-cli --help`, directory arguments complete to
# directories alone, restore and backups to the set names the tool lists, and values that
# can't be guessed to nothing.
# Usage: completion_test.sh QUILTERA_CLI COMPLETION_SCRIPT BASH_COMPLETION
set -o pipefail
cli=$(realpath "$1") script=$2 framework=$3
[ -f "$framework" ] || { echo "bash-completion is not installed ($framework)"; exit 1; }
source "$framework"
source "$script"
failed=0

# What the completion offers for the command line `words` (the last one is being typed),
# sorted, joined by commas.
offers() {
    COMP_WORDS=("$cli" "$@")
    COMP_CWORD=$#
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _quiltera_cli quiltera-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | paste -sd, -
}

# expect EXPECTED WORD...: EXPECTED is the comma-joined list of offers.
expect() {
    local expected=$1 actual
    shift
    actual=$(offers "$@")
    if [ "$actual" != "$expected" ]; then
        echo "quiltera-cli $*<TAB>: offers \"$actual\", expected \"$expected\""
        failed=1
    fi
}

# Commands and options as --help lists them.
help=$("$cli" --help)
commands=$(sed -n 's/^  quiltera-cli \([a-z][a-z-]*\).*/\1/p' <<<"$help")
expect "$( (echo "$commands"; echo --help; echo --version) | sort | paste -sd, -)" ""
expect "layer,layers" la
for command in $commands; do
    # The command's usage: its line and the indented lines that continue it.
    options=$(awk -v c="  quiltera-cli $command " '
        index($0, c) == 1 { on = 1; print; next }
        on && /^    / { print; next }
        { on = 0 }' <<<"$help" | grep -o -- '--[a-z][a-z0-9-]*' | sort | paste -sd, -)
    if [ "$command" = layer ]; then
        expect "$options" layer Main 0 --     # its options follow DIR INDEX
    else
        expect "$options" "$command" --
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir Main Coast "Sea Side" Lay
touch notes.txt
printf '\0\0\0\0\0\0\0\0\5\0' >Lay/a.lay

# Directories, and only where a directory goes.
dirs="Coast,Lay,Main,Sea Side"
expect "$dirs" join ""
expect "$dirs" join --show --dry-run ""
expect "$dirs" join Main Coast ""
expect "Coast" unjoin Main C
expect "Sea Side" unjoin Main Se
expect "" join Main --
expect "$dirs" rebase --dry-run ""
expect "" rebase Main ""
expect "$dirs" layers ""
expect "" layers Main ""
expect "$dirs" layer ""
expect "" layer Main ""
expect "" layer Main 0 --name1 ""
expect "" layer Main 0 --colour ""
expect "" layer Main 0 --level ""
expect "" layer Main 0 --level 1 ""
expect "" layer Main 0 --level 1 4 ""
expect "--dry-run" layer Main 0 --level 1 4 2 --d
expect "--style" layer Main 0 --name1 --x --st

# Set names from the tool itself, with the backup folder it is given.
export QUILTERA_BACKUP_DIR=$work/backups
expect "" restore ""
"$cli" rebase Lay 1000 >/dev/null && "$cli" rebase Lay 2000 >/dev/null || exit 1
sets=$("$cli" backups | cut -f1 | sort | paste -sd, -)
[ "$(tr , '\n' <<<"$sets" | grep -c rebase)" -eq 2 ] || { echo "no two sets: $sets"; exit 1; }
expect "$sets" restore ""
expect "$sets" restore --force ""
expect "$sets" backups ""
expect "--force,--quiet" restore -
expect "" restore "${sets%%,*}" ""
exit $failed
