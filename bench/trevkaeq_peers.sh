#!/usr/bin/env bash
# TrevkaEQ side by side with its peers in vsthost, 48 kHz, blocks 64 and 512:
#   7 peak bands in stereo against LSP Parametric Equalizer x16 Stereo (7 bells, the rest off,
#   IIR, analyser off), and 4 sections (2 peaks, 2 shelves) against ZamEQ2 (2 peaks, 2 shelves).
# Usage: bash bench/trevkaeq_peers.sh [build folder]
set -euo pipefail
build=${1:-build}
host=$build/tools/vsthost/vsthost
eq=$build/eq/product/TrevkaEQ.so
lsp=/usr/lib/vst/lsp-plugins/para-equalizer-x16-stereo.so
zam=/usr/lib/vst/ZamEQ2-vst.so
seven=() lspBells=()
for b in 0 1 2 3 4 5 6; do
  # Band b as a peak (type 0) with +3.6 dB left and -3.6 dB right.
  seven+=(--param "$((7 * b + 2))=0" --param "$((7 * b + 5))=0.6" --param "$((7 * b + 6))=0.4")
  lspBells+=(--param2 "ft_$b=0.125" --param2 "g_$b=0.6" --param2 "q_$b=0.3")
done
# Bands 0 and 6 stay shelves, bands 1 and 5 peaks; bands 2-4 at 0 dB are switched off.
four=(--param 5=0.6 --param 6=0.6 --param 12=0.6 --param 13=0.6 --param 40=0.6 --param 41=0.6
      --param 47=0.6 --param 48=0.6)
zamBands=(--param2 0=0.8 --param2 3=0.8 --param2 6=0.8 --param2 8=0.8 --param2 11=1)
for block in 64 512; do
  "$host" bench "$eq" "$lsp" --rate 48000 --block "$block" --seconds 30 "${seven[@]}" "${lspBells[@]}"
  "$host" bench "$eq" "$zam" --rate 48000 --block "$block" --seconds 30 "${four[@]}" "${zamBands[@]}"
done
