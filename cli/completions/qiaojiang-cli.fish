# fish completion for qiaojiang-cli: its commands, options and their values, the catalogue's nodes
# and, after a node, its row letters. The words come from the program itself (qiaojiang-cli
# complete ...).
function __qiaojiang_cli_operands
    set -l words (commandline -opc)
    set -e words[1]
    set -l skip 0
    for w in $words
        if test $skip = 1
            set skip 0 # the value of an option that takes one
        else if not string match -q -- '-*' $w
            echo $w
        else if string match -q -- '--*' $w; and not string match -q -- '*=*' $w; and test -n "$words[1]"
            test -n "$(qiaojiang-cli complete values $words[1] (string sub -s 3 -- $w))"; and set skip 1
        end
    end
end

function __qiaojiang_cli_wants_value
    # true when the last word is an option that takes a value (--length UNIT)
    set -l words (commandline -opc)
    test (count $words) -ge 3; and string match -q -- '--*' $words[-1]; and not string match -q -- '*=*' $words[-1]
    and test -n "$(qiaojiang-cli complete values $words[2] (string sub -s 3 -- $words[-1]))"
end

function __qiaojiang_cli_at
    # true when the command is $argv[1] and $argv[2] operands (the command one of them) are typed
    not __qiaojiang_cli_wants_value; or return 1
    set -l operands (__qiaojiang_cli_operands)
    test (count $operands) -ge 1; and contains -- $operands[1] (string split ' ' $argv[1]); and test (count $operands) -eq $argv[2]
end

complete -c qiaojiang-cli -f
complete -c qiaojiang-cli -n 'test (count (__qiaojiang_cli_operands)) -eq 0' -a '(qiaojiang-cli complete commands)'
complete -c qiaojiang-cli -n '__qiaojiang_cli_at "calc notes history" 1' -a '(qiaojiang-cli complete nodes)'
complete -c qiaojiang-cli -n 'set -l o (__qiaojiang_cli_operands); test "$o[1]" = calc; and test (count $o) -ge 2; and not __qiaojiang_cli_wants_value' \
    -a '(qiaojiang-cli complete letters (__qiaojiang_cli_operands)[2])'
complete -c qiaojiang-cli -n '__qiaojiang_cli_at help 1' -a '(qiaojiang-cli complete commands)'
complete -c qiaojiang-cli -n '__fish_seen_subcommand_from calc notes tree history' -l json -d 'JSON output'
complete -c qiaojiang-cli -n '__fish_seen_subcommand_from calc' -l units -d 'values with their units'
complete -c qiaojiang-cli -n '__fish_seen_subcommand_from calc' -l length -x -d 'length unit' \
    -a '(qiaojiang-cli complete values calc length)'
complete -c qiaojiang-cli -n '__fish_seen_subcommand_from find' -l smart -d 'keywords in any order, pinyin'
complete -c qiaojiang-cli -n '__fish_seen_subcommand_from find' -s 0 -l print0 -d 'NUL after each path'
complete -c qiaojiang-cli -n '__fish_seen_subcommand_from find' -l all -d 'every match'
complete -c qiaojiang-cli -n '__fish_seen_subcommand_from find' -l index -d 'from the folder\'s index'
complete -c qiaojiang-cli -n '__fish_seen_subcommand_from find' -s l -l long -d 'size, date and path'
complete -c qiaojiang-cli -n '__fish_seen_subcommand_from find' -l type -x -d 'only one kind' \
    -a '(qiaojiang-cli complete values find type)'
complete -c qiaojiang-cli -n '__fish_seen_subcommand_from find' -l exclude -r -d 'folder never entered'
complete -c qiaojiang-cli -n '__fish_seen_subcommand_from programs' -l remove -x -d 'forget the program for EXT' \
    -a '(qiaojiang-cli complete values programs remove)'
complete -c qiaojiang-cli -n '__fish_seen_subcommand_from find move index' -F
complete -c qiaojiang-cli -s h -l help -d 'usage'
complete -c qiaojiang-cli -s V -l version -d 'version'
