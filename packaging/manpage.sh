#!/usr/bin/env bash
# Writes the man page of vehiquo-cli from the program's own help: its --help, then each
# command's --help, so the page says what the program says.
#   packaging/manpage.sh BINARY OUTPUT
set -euo pipefail
bin="$1"
out="$2"

top="$("$bin" --help)"
version="$("$bin" --version)"  # "vehiquo-cli 0.62 Beta"
mapfile -t commands < <(awk '/^Subcommands:/ { on = 1; next } on && /^  [a-z]/ { print $1 }' <<<"$top")
[[ ${#commands[@]} -gt 0 ]] || {
  echo "manpage.sh: no commands in the help of $bin" >&2
  exit 1
}
# A build from the same sources writes the same page.
date="$(date -u -d "@${SOURCE_DATE_EPOCH:-$(date +%s)}" +%Y-%m-%d)"

# CLI11's help as roff: the description, then one tagged paragraph per option or
# positional (name in a 30-column field, the text after it or, for a longer name, on the
# next line), headings and option groups as plain paragraphs. Help flags are left to the
# program's own section.
to_roff() {
  awk -v commandPart="$1" '
    function esc(s) {
      gsub(/\\/, "\\e", s)
      gsub(/-/, "\\-", s)
      if (s ~ /^[.\047]/) s = "\\&" s
      return s
    }
    function trim(s) {
      sub(/^ +/, "", s)
      sub(/ +$/, "", s)
      return s
    }
    function name(s, first, rest) {
      first = s
      sub(/ .*/, "", first)
      rest = substr(s, length(first) + 1)
      if (first ~ /^-/) return "\\fB" esc(first) "\\fR" esc(rest)
      return "\\fI" esc(first) "\\fR" esc(rest)
    }
    function flush() {
      if (pending == "") return
      if (pending !~ /^(-h,--help|--help-all)$/ || !commandPart) {
        print ".TP"
        print name(pending)
        print esc(text)
      }
      pending = ""
      text = ""
    }
    /^Usage: / { next }
    /^Subcommands:/ { flush(); exit }
    # The section says it already.
    /^Options:$/ && !commandPart { next }
    /^$/ { flush(); next }
    # The text of an entry whose name filled its field.
    pending != "" && text == "" && /^                              +[^ ]/ { text = trim($0); next }
    # An entry: its name, two spaces or more, its text.
    /^ +[^ ].*[^ ]   *[^ ]/ && !/^ +\[/ {
      flush()
      line = trim($0)
      pending = line
      sub(/  +.*/, "", pending)
      text = trim(substr(line, length(pending) + 1))
      next
    }
    # An entry whose text follows on the next line.
    /^ +-/ || /^  [A-Z]+ / { flush(); pending = trim($0); text = ""; next }
    # Headings ("Options:"), option groups and their notes, the description.
    {
      flush()
      print ".PP"
      print esc(trim($0))
    }
    END { flush() }
  '
}

{
  echo ".\\\" Written by packaging/manpage.sh from the help of $version."
  echo ".TH VEHIQUO\\-CLI 1 \"$date\" \"${version#vehiquo-cli }\" \"Vehiquo\""
  echo ".SH NAME"
  echo "vehiquo\\-cli \\- $(sed -n '1s/^Vehiquo: //p' <<<"$top" | sed 's/-/\\-/g')"
  cat <<'ROFF'
.SH SYNOPSIS
.B vehiquo\-cli
[\fB\-\-help\fR | \fB\-\-version\fR [\fB\-\-json\fR]]
.br
.B vehiquo\-cli
\fICOMMAND\fR [\fIOPTIONS\fR] \fIARGUMENTS\fR
.SH DESCRIPTION
.B vehiquo\-cli
adds cars and manufacturers to the car game Vantrel, and removes cars, by editing the
game's own tables in place. Every command that changes a game folder runs as one
transaction: it takes effect completely or not at all. Unless
.B \-\-no\-backup
is given, the tables as they were stay beside them as
.IR *.bak .
The window,
.BR vehiquo ,
does the same in German, English and French.
ROFF
  echo ".SH OPTIONS"
  tail -n +2 <<<"$top" | to_roff ""
  echo ".SH COMMANDS"
  for command in "${commands[@]}"; do
    help="$("$bin" "$command" --help)"
    usage="$(sed -n 's/^Usage: vehiquo-cli //p' <<<"$help")"
    echo ".SS \"${usage//-/\\-}\""
    to_roff 1 <<<"$help"
  done
  cat <<'ROFF'
.SH EXAMPLES
Try it on a generated game folder first:
.PP
.nf
.RS
vehiquo\-cli make\-demo demo
vehiquo\-cli info demo
vehiquo\-cli list cars demo
.RE
.fi
.PP
Add a car from its kit, looking at the plan first:
.PP
.nf
.RS
vehiquo\-cli add\-car ~/Games/Vantrel \-\-manifest kitroad/car.json \-\-dry\-run
vehiquo\-cli add\-car ~/Games/Vantrel \-\-manifest kitroad
.RE
.fi
.PP
Remove car 7 with the textures only its add brought, and say what was done as JSON:
.PP
.nf
.RS
vehiquo\-cli remove\-car ~/Games/Vantrel \-\-number 7 \-\-with\-textures \-\-json
.RE
.fi
.PP
Pass a car on as a kit, and add a manufacturer:
.PP
.nf
.RS
vehiquo\-cli export\-car ~/Games/Vantrel \-\-name "Kit Roadster" kitroad\-copy
vehiquo\-cli add\-manufacturer ~/Games/Vantrel "Ulmella"
.RE
.fi
.PP
After a crash or power failure during a change, then to undo the last change:
.PP
.nf
.RS
vehiquo\-cli check ~/Games/Vantrel
vehiquo\-cli recover ~/Games/Vantrel
vehiquo\-cli restore\-backup ~/Games/Vantrel \-\-dry\-run
.RE
.fi
.SH EXIT STATUS
.TP
.B 0
Done: the change was made (or, with
.BR \-\-dry\-run ,
planned), or what was asked for was shown.
.TP
.B 1
Refused: the game data, the manifest or the folder's state did not allow it. The message
on standard error (with
.BR \-\-json ,
the object on standard output) names the file and the reason, and the game folder is as it
was. Also:
.B find
found nothing,
.B check
found damage,
.B model\-textures
could not read a model, and
.B recover
waits for a choice about undo copies.
.TP
.B 2
Usage: a command, option or value the program does not take.
.TP
.B 3
Changed, but not settled: the change was made, but what its run left (backups to take
their names, undo copies, the journal) could not be cleaned up. Run
.B recover
to finish it; with
.BR \-\-json ,
the error's state is
.BR committed_unsettled .
.SH SEE ALSO
.BR vehiquo (1),
the window;
.BR vehiquo\-manifest (5),
the car manifest of
.BR add\-car ;
the README in
.IR /usr/share/doc/vehiquo/ ;
the window's help in
.IR /usr/share/vehiquo/help/ .
ROFF
} >"$out"
