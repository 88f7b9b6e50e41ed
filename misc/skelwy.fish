# fish completion for skelwy: the options, and the template names for the
# code. The names come from the program being completed (`skelwy -l`).

function __skelwy_templates
    set -l cmd (commandline -opc)[1]
    command $cmd -l 2>/dev/null
end

# True until the code, the first word that is not an option, has been typed.
function __skelwy_needs_code
    set -l words (commandline -opc)
    set -e words[1]
    set -l takes_value 0
    set -l options_done 0
    for word in $words
        if test $takes_value -eq 1
            set takes_value 0
        else if test $options_done -eq 1
            return 1
        else if test "$word" = --
            set options_done 1
        else if string match -qr -- '^(--count|-[lV]*c)$' $word
            set takes_value 1
        else if not string match -q -- '-?*' $word
            return 1
        end
    end
    return 0
end

complete -c skelwy -f
complete -c skelwy -s c -l count -x -d 'How many names to draw (default 160)'
complete -c skelwy -s l -l list -d 'List the template names'
complete -c skelwy -s V -l version -d 'Print the version'
complete -c skelwy -s h -l help -d 'Print the usage text'
complete -c skelwy -n __skelwy_needs_code -a '(__skelwy_templates)' -d Template
