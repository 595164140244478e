#!/usr/bin/env bash
# The exported C header used as a product's firmware would use it: compiled as C99 by gcc with
# every warning an error, by a program that walks the array and prints it, which must print the
# text list's writes; and compiled by SDCC for the MCS-51 family, the board's own
# microcontroller's, with its warnings errors too. In both interface languages, for each mode.
set -euo pipefail
cli_dir=$1
cli="$cli_dir/riradevir-cli"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

cat > walk.c <<'C'
#include <stdio.h>

#include "sequence.h"

int main(void) {
  unsigned long i;
  for (i = 0; i < RIRADEVIR_WRITE_COUNT; ++i)
    printf("0x%04X 0x%04X\n", (unsigned)riradevir_writes[i].address,
           (unsigned)riradevir_writes[i].value);
  return 0;
}
C

cat > firmware.c <<'C'
#include "sequence.h"

static volatile uint16_t spi_address;
static volatile uint16_t spi_value;

void load_sequence(void) {
  uint16_t i;
  for (i = 0; i < RIRADEVIR_WRITE_COUNT; ++i) {
    spi_address = riradevir_writes[i].address;
    spi_value = riradevir_writes[i].value;
  }
}
C

for lang in ru en; do
  for start in "" "--start harmonic --channel 1" "--start modulation --channel 2" \
      "--start lfm --channel 2"; do
    echo "== $lang ${start:-no start}"
    # shellcheck disable=SC2086
    "$cli" --lang "$lang" export $start --format c -o sequence.h
    # shellcheck disable=SC2086
    "$cli" --lang "$lang" export $start --format text -o sequence.txt
    gcc -std=c99 -Wall -Wextra -Werror -pedantic walk.c -o walk
    ./walk > walked.txt
    grep -v '^#' sequence.txt | cut -d' ' -f1,2 > listed.txt
    test -s listed.txt
    diff -u listed.txt walked.txt
    sdcc -mmcs51 --std-c99 --Werror -c firmware.c
  done
done
echo "ok"
