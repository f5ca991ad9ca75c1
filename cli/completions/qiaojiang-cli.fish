# fish completion for qiaojiang-cli: its commands, options, the catalogue's nodes and, after a
# node, its row letters. The words come from the program itself (qiaojiang-cli complete ...).
function __qiaojiang_cli_operands
    set -l words (commandline -opc)
    set -e words[1]
    for w in $words
        string match -q -- '-*' $w; or echo $w
    end
end

function __qiaojiang_cli_at
    # true when the command is $argv[1] and $argv[2] operands (the command one of them) are typed
    set -l operands (__qiaojiang_cli_operands)
    test (count $operands) -ge 1; and contains -- $operands[1] (string split ' ' $argv[1]); and test (count $operands) -eq $argv[2]
end

complete -c qiaojiang-cli -f
complete -c qiaojiang-cli -n 'test (count (__qiaojiang_cli_operands)) -eq 0' -a '(qiaojiang-cli complete commands)'
complete -c qiaojiang-cli -n '__qiaojiang_cli_at "calc notes history" 1' -a '(qiaojiang-cli complete nodes)'
complete -c qiaojiang-cli -n 'set -l o (__qiaojiang_cli_operands); test "$o[1]" = calc; and test (count $o) -ge 2' \
    -a '(qiaojiang-cli complete letters (__qiaojiang_cli_operands)[2])'
complete -c qiaojiang-cli -n '__qiaojiang_cli_at help 1' -a '(qiaojiang-cli complete commands)'
complete -c qiaojiang-cli -n '__fish_seen_subcommand_from calc notes tree history' -l json -d 'JSON output'
complete -c qiaojiang-cli -n '__fish_seen_subcommand_from find' -l smart -d 'keywords in any order, pinyin'
complete -c qiaojiang-cli -n '__fish_seen_subcommand_from find' -s 0 -l print0 -d 'NUL after each path'
complete -c qiaojiang-cli -n '__fish_seen_subcommand_from find' -l all -d 'every match'
complete -c qiaojiang-cli -n '__fish_seen_subcommand_from find move' -F
complete -c qiaojiang-cli -s h -l help -d 'usage'
complete -c qiaojiang-cli -s V -l version -d 'version'
