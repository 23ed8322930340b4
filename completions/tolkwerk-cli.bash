# bash completion for tolkwerk-cli: the commands, each command's options, the
# kinds of --from and --to, and file names of the kinds each place takes.

_tolkwerk_cli() {
    local cur prev words cword
    _init_completion || return

    local command="" files=0 i
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
        -o | --template | --to | --from | --memory) ((i++)) ;;
        --) ;;
        -?*) ;;
        *) if [[ -z $command ]]; then command=${words[i]}; else ((files++)); fi ;;
        esac
    done

    case $prev in
    -o)
        case $command in
        header) _filedir ;;
        *) _filedir '@(cd|ct|catalog|po|pot)' ;;
        esac
        return
        ;;
    --template)
        _filedir sd
        return
        ;;
    --to | --from)
        COMPREPLY=($(compgen -W 'cd ct catalog po pot h' -- "$cur"))
        return
        ;;
    --memory)
        _filedir -d
        return
        ;;
    esac

    if [[ -z $command ]]; then
        COMPREPLY=($(compgen -W 'show convert check header stats pretranslate
            -h --help -V --version' -- "$cur"))
        return
    fi

    if [[ $cur == -* ]]; then
        local options='--quiet -h --help -V --version'
        case $command in
        show) options+=' --compat --bytes --fuzzy --from' ;;
        convert) options+=' -o --force --strict --compat --fuzzy --to --from' ;;
        check) options+=' --compat --fuzzy --json --from' ;;
        header) options+=' -o --force --compat --template --to --from' ;;
        stats) options+=' --compat --fuzzy --json --from' ;;
        pretranslate) options+=' -o --force --compat --memory' ;;
        esac
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi

    case $command in
    header)
        _filedir cd
        ;;
    stats | pretranslate)
        if ((files == 0)); then
            _filedir cd
        else
            _filedir '@(ct|po|catalog)'
        fi
        ;;
    *)
        _filedir '@(cd|ct|catalog|po|pot)'
        ;;
    esac
} && complete -F _tolkwerk_cli tolkwerk-cli
