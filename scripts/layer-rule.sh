#!/usr/bin/env bash
# The layer rule: a folder of the program includes headers of its own and of
# the folders below it only. The order, lowest first; folders on one line
# lie beside each other and reach neither way:
layers=(
    "textio resources"
    "catalogue"
    "exchange reports"
    "painting"
    "gui"
    "viewer"
    "mainwindow"
    "app"
)
# The build refuses most wrong includes already (a folder's library reaches
# only the headers of what it links); this also sees what the build cannot,
# such as a path with "..", or a header that no library compiles.
#   layer-rule.sh [SOURCE_DIR]   (default: the checkout this script is in)
# Prints each include that breaks the rule and fails if there is one.
set -euo pipefail
top=$(cd "${1:-$(dirname "$0")/..}" && pwd)

declare -A level
for i in "${!layers[@]}"; do
    for folder in ${layers[$i]}; do level[$folder]=$i; done
done

broken=0
checked=0
for folder in "${!level[@]}"; do
    [ -d "$top/$folder" ] || continue
    while IFS= read -r -d '' file; do
        dir=$(dirname "$file")
        line=0
        while IFS= read -r text; do
            line=$((line + 1))
            [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"\<]([^\"\>]+)[\"\>] ]] || continue
            name=${BASH_REMATCH[1]}
            # A quoted name is looked for beside the including file first,
            # then from the top of the tree; <...> only from the top, and
            # only names of the tree's folders count then.
            if [[ $text == *\"* ]] && [ -e "$dir/$name" ]; then
                target=$(realpath -m "$dir/$name")
            elif [[ $text == *\"* || -n ${level[${name%%/*}]+x} ]]; then
                target=$(realpath -m "$top/$name")
            else
                continue
            fi
            case $target in
                "$top"/*/*) to=${target#"$top"/}; to=${to%%/*} ;;
                *) to="" ;;
            esac
            [[ -z $to && $text == *\<* ]] && continue
            checked=$((checked + 1))
            where=${file#"$top"/}:$line
            if [ "$to" = "$folder" ]; then
                continue
            elif [ -z "$to" ] || [ -z "${level[$to]+x}" ]; then
                echo "$where: $folder/ includes \"$name\", which lies outside the program's folders" >&2
                broken=$((broken + 1))
            elif [ "${level[$to]}" -ge "${level[$folder]}" ]; then
                if [ "${level[$to]}" -eq "${level[$folder]}" ]; then
                    why="$to/ lies beside $folder/"
                else
                    why="$to/ lies above $folder/"
                fi
                echo "$where: $folder/ includes \"$name\": $why" >&2
                broken=$((broken + 1))
            fi
        done <"$file"
    done < <(find "$top/$folder" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
done

if [ "$broken" -gt 0 ]; then
    order=$(printf ' < %s' "${layers[@]}" | sed 's/\([a-z]\) \([a-z]\)/\1, \2/g')
    echo "layer rule: $broken of $checked includes go against the order${order# <}" >&2
    exit 1
fi
echo "layer rule: all $checked includes of the program's folders keep the order"
