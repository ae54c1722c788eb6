#!/usr/bin/env bash
# Writes the man page of Quillmark or quillmark-cli from the program's own
# --help texts, so that the terminal and the manual say the same.
#   make-man.sh PROGRAM OUTPUT DATE
set -euo pipefail
program=$1 output=$2 date=$3
name=$(basename "$program")
version=$("$program" --version | awk '{print $NF}')

# One help text as roff: its description as paragraphs, each "Heading:" block
# as a list of tagged items. With top=1 the headings are sections of the page;
# else they are bold run-in headings inside the current subsection.
to_roff() {
  awk -v top="$1" '
    function esc(s) { gsub(/\\/, "\\e", s); if (s ~ /^[.\x27]/) s = "\\&" s; return s }
    function term(s) { s = esc(s); gsub(/-/, "\\-", s); return s }
    /^Usage: / { next }
    /^[A-Z][A-Za-z ]*:$/ {
      heading = substr($0, 1, length($0) - 1)
      if (top) print ".SH " toupper(heading); else print ".PP\n.B " heading
      inlist = 1; next
    }
    /^$/ { if (!inlist) print ".PP"; next }
    inlist && /^  [^ ]/ {
      line = substr($0, 3)
      split_at = match(line, /  +/)
      if (split_at) { t = substr(line, 1, split_at - 1); d = substr(line, split_at + RLENGTH) }
      else { t = line; d = "" }
      print ".TP\n.B " term(t)
      if (d != "") print esc(d)
      next
    }
    inlist && /^   +/ { sub(/^ +/, ""); print esc($0); next }
    { inlist = 0; print esc($0) }
  '
}

{
  echo ".TH $(echo "$name" | tr a-z A-Z) 1 \"$date\" \"Quillmark $version\" \"User Commands\""
  echo ".SH NAME"
  if [[ $name == quillmark-cli ]]; then
    echo "quillmark-cli \\- Quillmark's printer checks and tools from the command line"
  else
    echo "Quillmark \\- check a printer's health, find printers, print PDF files and follow the jobs"
  fi
  echo ".SH SYNOPSIS"
  synopsis=$("$program" --help | sed -n '1s/^Usage: //p')
  echo ".B ${synopsis%% *}"
  echo "${synopsis#* }" | sed 's/-/\\-/g'
  echo ".SH DESCRIPTION"
  if [[ $name == quillmark-cli ]]; then
    "$program" --help | sed -n '3p'
    echo ".PP"
    echo "Every command prints text by default and JSON with \\fB\\-\\-json\\fR. Text output shows control"
    echo "characters in names from printers and the network as escapes (\\ex1b); JSON escapes them itself."
    "$program" --help | sed '1,3d' | sed '/^Run /d' | to_roff 1
    echo ".SH COMMAND DETAILS"
    for command in $("$program" --help | awk '/^Commands:$/ {on=1; next} on && /^  [a-z]/ {print $1} on && /^$/ {exit}'); do
      usage=$("$program" "$command" --help | sed -n '1s/^Usage: //p')
      echo ".SS \"$(echo "$usage" | sed 's/-/\\-/g')\""
      "$program" "$command" --help | to_roff 0
    done
  else
    "$program" --help | sed '1,2d' | to_roff 1
  fi
  echo ".SH FILES"
  echo ".TP"
  echo ".I /etc/xdg/quillmark.conf, ~/.config/quillmark.conf"
  echo "Deployment settings (INI): addresses, the support e\\-mail, the SNMP communities;"
  echo "the file named by \\fBQUILLMARK_CONFIG\\fR is read after them, and environment"
  echo "variables win (\\fBquillmark\\-cli settings\\fR lists the keys)."
  echo ".TP"
  echo ".I ~/.config/Quillmark/preferences.ini"
  echo "The user's preferences, such as the theme (appearance/theme: system, light or dark)."
  echo ".SH ENVIRONMENT"
  echo ".TP"
  echo ".B CUPS_SERVER"
  echo "The print scheduler to ask, as for the CUPS commands."
  echo ".TP"
  echo ".B QT_LOGGING_RULES"
  echo "Turns on the program's log categories, e.g. quillmark.health.debug=true."
  echo ".SH SEE ALSO"
  if [[ $name == quillmark-cli ]]; then echo ".BR Quillmark (1), .BR lp (1), .BR lpstat (1)" | sed 's/, \./\n./g'
  else echo ".BR quillmark-cli (1)"; fi
} >"$output"
