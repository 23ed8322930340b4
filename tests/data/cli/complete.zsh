# zsh -f complete.zsh LINE FPATH OUT: the words zsh's completion offers for
# LINE (its last word the one being completed), one a line in OUT, followed
# by a line "-END-". An interactive zsh in a pseudo-terminal runs the
# completion system as a user's Tab does; compadd is wrapped to note what the
# completion functions add, and Tab is bound to a widget that ends the list.
zmodload zsh/zpty || exit 3
out=$3
zpty z zsh -f -i
zpty -w z "fpath=($2 \$fpath); autoload -U compinit; compinit -u -D"
zpty -w z "compadd() { local -a w; builtin compadd -O w \"\$@\"; print -rl -- \$w >> '$out'; builtin compadd \"\$@\" }"
zpty -w z "_tw_complete() { _main_complete; print -r -- '-END-' >> '$out' }; zle -C tw-complete complete-word _tw_complete; bindkey '^I' tw-complete"
# The quotes keep the echo of the command itself from matching.
zpty -w z "print RE''ADY"
zpty -r z line '*READY*'
# Completion waits while more typed input is pending, so the line goes
# alone and the list's end is awaited in the file (10 s at most).
zpty -n -w z "$1"$'\t'
for i in {1..200}; do
  [[ -f $out ]] && grep -q -- '^-END-$' $out && break
  sleep 0.05
done
zpty -d z
