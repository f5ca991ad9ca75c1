# bash completion for qiaojiang-cli: its commands, options and their values, the catalogue's nodes
# and, after a node, its row letters. The words come from the program itself (qiaojiang-cli
# complete ...).
_qiaojiang_cli() {
    local prog=${COMP_WORDS[0]} cur=${COMP_WORDS[COMP_CWORD]} command= at=0 i
    for ((i = 1; i < COMP_CWORD; i++)); do
        if [[ ${COMP_WORDS[i]} != -* ]]; then
            command=${COMP_WORDS[i]} at=$i
            break
        fi
    done
    local IFS=$'\n'
    if [[ -z $command ]]; then
        COMPREPLY=($(compgen -W "$("$prog" complete commands)"$'\n-h\n--help\n-V\n--version' -- "$cur"))
        return
    fi
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$("$prog" complete options "$command")" -- "$cur"))
        return
    fi
    # The value of an option that takes one (--length UNIT).
    local prev=${COMP_WORDS[COMP_CWORD - 1]} values
    # A folder left out: a name or a folder's path.
    if [[ $prev == --exclude ]]; then
        COMPREPLY=($(compgen -d -- "$cur"))
        return
    fi
    if [[ $prev == --* && $prev != *=* ]]; then
        values=$("$prog" complete values "$command" "${prev#--}")
        if [[ -n $values ]]; then
            COMPREPLY=($(compgen -W "$values" -- "$cur"))
            return
        fi
    fi
    local operands=() w
    for ((i = at + 1; i < COMP_CWORD; i++)); do
        w=${COMP_WORDS[i]}
        if [[ $w != -* ]]; then
            operands+=("$w")
        elif [[ $w == --exclude || ($w == --* && $w != *=* && -n $("$prog" complete values "$command" "${w#--}")) ]]; then
            ((i++)) # its value is no operand
        fi
    done
    case $command in
    calc | notes | history)
        if ((${#operands[@]} == 0)); then
            COMPREPLY=($(compgen -W "$("$prog" complete nodes)" -- "$cur"))
        elif [[ $command == calc ]]; then
            COMPREPLY=($(compgen -W "$("$prog" complete letters "${operands[0]}")" -- "$cur"))
            compopt -o nospace 2>/dev/null
        fi
        ;;
    find) ((${#operands[@]} >= 1)) && COMPREPLY=($(compgen -d -- "$cur")) ;;
    index) COMPREPLY=($(compgen -d -- "$cur")) ;;
    move) COMPREPLY=($(compgen -f -- "$cur")) ;;
    help) COMPREPLY=($(compgen -W "$("$prog" complete commands)" -- "$cur")) ;;
    esac
}
complete -F _qiaojiang_cli qiaojiang-cli
