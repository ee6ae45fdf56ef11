#!/usr/bin/env bash
# Writes the generated benchmark files into a folder:
#   shapes.svg     100,000 mixed shapes (rects, circles, paths, lines) over 1000 x 1000
#   one_square.svg 100,000 rects on one 1 x 1 square, each in its own colour
#   bench/generated_files.sh OUT_DIR
set -euo pipefail
out=${1:?usage: bench/generated_files.sh OUT_DIR}
mkdir -p "$out"

awk -v n=100000 'BEGIN {
  srand(7);
  print "<?xml version=\"1.0\"?>";
  print "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\"1000\" viewBox=\"0 0 1000 1000\">";
  for (i = 0; i < n; i++) {
    x = int(rand() * 900); y = int(rand() * 900); w = 10 + int(rand() * 90); h = 10 + int(rand() * 90);
    c = sprintf("#%02x%02x%02x", int(rand() * 256), int(rand() * 256), int(rand() * 256));
    k = i % 4;
    if (k == 0) printf "<rect id=\"s%d\" x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"%s\" stroke=\"#000\"/>\n", i, x, y, w, h, c;
    else if (k == 1) printf "<circle id=\"s%d\" cx=\"%d\" cy=\"%d\" r=\"%d\" fill=\"%s\" stroke-width=\"2\" stroke=\"#333\"/>\n", i, x, y, w / 2, c;
    else if (k == 2) printf "<path id=\"s%d\" d=\"M%d %dl%d %d l%d %d z\" fill=\"%s\" stroke=\"none\"/>\n", i, x, y, w, h, -w, 0, c;
    else printf "<line id=\"s%d\" x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\" stroke=\"%s\"/>\n", i, x, y, x + w, y + h, c;
  }
  print "</svg>";
}' > "$out/shapes.svg"

awk -v n=100000 'BEGIN {
  srand(3);
  print "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1\" height=\"1\" viewBox=\"0 0 1 1\">";
  for (i = 0; i < n; i++)
    printf "<rect width=\"1\" height=\"1\" fill=\"#%02x%02x%02x\"/>\n", int(rand() * 256), int(rand() * 256), int(rand() * 256);
  print "</svg>";
}' > "$out/one_square.svg"
