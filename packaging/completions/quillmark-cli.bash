# bash completion for quillmark-cli                         -*- shell-script -*-

# The installed printers, as `quillmark-cli printers` lists them (the default
# marked with "* "); a scheduler that does not answer gives none, soon.
_quillmark_cli_printers()
{
    timeout 2 quillmark-cli printers 2>/dev/null | sed -n 's/^[* ] //p'
}

_quillmark_cli()
{
    local cur prev words cword
    _init_completion || return

    local commands="printers health health-native print jobs discover add-printer resume cancel-jobs test-page hwinfo watch metrics settings"
    if ((cword == 1)); then
        COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
        return
    fi

    case $prev in
        --printer)
            local IFS=$'\n'
            COMPREPLY=($(compgen -W "$(_quillmark_cli_printers)" -- "$cur"))
            return
            ;;
        --copies | --pages | --option | --timeout | --interval | --queue | --limit)
            return
            ;;
        --output | -o)
            _filedir
            return
            ;;
    esac

    local command=${words[1]} options
    case $command in
        printers | settings | health-native) options="--json --help" ;;
        health) options="--all --stats --json --help" ;;
        print) options="--printer --copies --pages --option --track --timeout --json --help" ;;
        jobs) options="--watch --limit --json --help" ;;
        discover) options="--timeout --stats --json --help" ;;
        add-printer) options="--queue --timeout --json --help" ;;
        resume) options="--json --help" ;;
        cancel-jobs) options="--yes --json --help" ;;
        test-page) options="--track --timeout --json --help" ;;
        hwinfo) options="--json --watch --help" ;;
        metrics) options="--output --help" ;;
        watch) options="--printer --interval --notify --json --help" ;;
        *) return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi
    case $command in
        health | health-native | jobs | resume | cancel-jobs | test-page)
            local IFS=$'\n'
            COMPREPLY=($(compgen -W "$(_quillmark_cli_printers)" -- "$cur"))
            ;;
        print)
            _filedir pdf
            ;;
    esac
} &&
    complete -F _quillmark_cli quillmark-cli
