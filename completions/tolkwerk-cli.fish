# fish completion for tolkwerk-cli: the commands, each command's options, the
# kinds of --from and --to, and file names of the kinds each place takes.

set -l commands show convert check header stats pretranslate

function __tolkwerk_cli_files --argument-names pattern
    # The files of the kinds the place takes, and folders to walk into.
    set -l token (commandline -ct)
    for f in $token*
        if test -d $f
            echo $f/
        else if string match -qr -- "\.($pattern)\$" $f
            echo $f
        end
    end
end

function __tolkwerk_cli_words
    # The words after the command, without options and their values.
    set -l args (commandline -opc)
    set -e args[1]
    set -l skip 0
    for a in $args
        if test $skip = 1
            set skip 0
        else if contains -- $a -o --template --to --from --memory
            set skip 1
        else if not string match -q -- '-*' $a
            echo $a
        end
    end
end

function __tolkwerk_cli_file_count
    set -l words (__tolkwerk_cli_words)
    test (count $words) -gt 0; and math (count $words) - 1; or echo 0
end

complete -c tolkwerk-cli -f
complete -c tolkwerk-cli -n "not __fish_seen_subcommand_from $commands" -a show -d 'print the project as JSON'
complete -c tolkwerk-cli -n "not __fish_seen_subcommand_from $commands" -a convert -d 'write the project as another file'
complete -c tolkwerk-cli -n "not __fish_seen_subcommand_from $commands" -a check -d 'show every faulty entry'
complete -c tolkwerk-cli -n "not __fish_seen_subcommand_from $commands" -a header -d 'write the C header or a source from a template'
complete -c tolkwerk-cli -n "not __fish_seen_subcommand_from $commands" -a stats -d 'count the translations'
complete -c tolkwerk-cli -n "not __fish_seen_subcommand_from $commands" -a pretranslate -d 'fill translations from the translation memory'

complete -c tolkwerk-cli -l quiet -d 'print nothing but errors'
complete -c tolkwerk-cli -s h -l help -d 'print the help'
complete -c tolkwerk-cli -s V -l version -d 'print the version'
complete -c tolkwerk-cli -n '__fish_seen_subcommand_from show convert check header stats pretranslate' -l compat -d "read in the catalog compiler's syntax"
complete -c tolkwerk-cli -n '__fish_seen_subcommand_from show' -l bytes -d 'every byte as the character of its number'
complete -c tolkwerk-cli -n '__fish_seen_subcommand_from show convert check stats' -l fuzzy -d 'take fuzzy PO messages'
complete -c tolkwerk-cli -n '__fish_seen_subcommand_from check stats' -l json -d 'the findings as JSON'
complete -c tolkwerk-cli -n '__fish_seen_subcommand_from convert' -l strict -d 'write nothing when an entry is faulty'
complete -c tolkwerk-cli -n '__fish_seen_subcommand_from convert header pretranslate' -l force -d 'overwrite the output'
complete -c tolkwerk-cli -n '__fish_seen_subcommand_from convert header' -l to -x -a 'cd ct catalog po pot h' -d 'kind of the output'
complete -c tolkwerk-cli -n '__fish_seen_subcommand_from show convert check header stats' -l from -x -a 'cd ct catalog po pot h' -d 'kind of inputs without extension'
complete -c tolkwerk-cli -n '__fish_seen_subcommand_from header' -l template -x -a '(__tolkwerk_cli_files sd)' -d 'source template'
complete -c tolkwerk-cli -n '__fish_seen_subcommand_from pretranslate' -l memory -x -a '(__fish_complete_directories)' -d 'folder of catalogs'
complete -c tolkwerk-cli -n '__fish_seen_subcommand_from convert pretranslate' -s o -x -a '(__tolkwerk_cli_files "cd|ct|catalog|po|pot")' -d 'output file'
complete -c tolkwerk-cli -n '__fish_seen_subcommand_from header' -s o -r -d 'output file'

# The files of each place.
complete -c tolkwerk-cli -n '__fish_seen_subcommand_from show convert check' -a '(__tolkwerk_cli_files "cd|ct|catalog|po|pot")'
complete -c tolkwerk-cli -n '__fish_seen_subcommand_from header; and test (__tolkwerk_cli_file_count) -eq 0' -a '(__tolkwerk_cli_files cd)'
complete -c tolkwerk-cli -n '__fish_seen_subcommand_from stats pretranslate; and test (__tolkwerk_cli_file_count) -eq 0' -a '(__tolkwerk_cli_files cd)'
complete -c tolkwerk-cli -n '__fish_seen_subcommand_from stats pretranslate; and test (__tolkwerk_cli_file_count) -gt 0' -a '(__tolkwerk_cli_files "ct|po|catalog")'
