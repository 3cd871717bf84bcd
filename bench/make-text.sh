#!/usr/bin/env bash
# Writes to standard output a text of ordinary English words, lines of about 70
# characters with CR LF line ends, as the window writes data.ect: the input of
# the engine's benchmarks.
#
#   bench/make-text.sh BYTES
set -euo pipefail
awk -v size="${1:?usage: bench/make-text.sh BYTES}" 'BEGIN {
  n = split("the of and to in is was that for it with as his on be at by had are but from or have an they which one you were her all she there would their we him been has when who will more no if out so said what up its about into than them can only other new some could time these two may then do first any my now such like our over man me even most made after also did many before must through back years where much your way well down should because each just those people how too little state good very make world still own see men work long get here between both life being under never day same another know while last might us great old year off come since against go came right used take three", w, " ")
  srand(1); out = 0; line = 0
  while (out < size) {
    word = w[int(rand() * n) + 1]
    if (line + length(word) > 70) { printf "\r\n"; out += 2; line = 0 }
    else if (line > 0) { printf " "; out += 1; line += 1 }
    printf "%s", word; out += length(word); line += length(word)
  }
  printf "\r\n" }'
