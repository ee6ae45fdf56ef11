#!/usr/bin/env bash
# Writes the generated benchmark files into a folder:
#   shapes.svg     100,000 mixed shapes (rects, circles, paths, lines) over 1000 x 1000
#   one_square.svg 100,000 rects on one 1 x 1 square, each in its own colour
#   grouped.svg    100,000 shapes in groups of 100, each group with its own
#                  transform and each shape with a class of a small style sheet,
#                  as real drawings have
#   grouped_1m.svg its 1,000,000-shape sibling, only when the second argument
#                  is "large" (about 85 MB)
#   bench/generated_files.sh OUT_DIR [large]
set -euo pipefail
out=${1:?usage: bench/generated_files.sh OUT_DIR [large]}
large=${2:-}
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

# grouped SHAPES: groups of 100 shapes over 1000 x 1000, each group moved,
# turned or scaled; the sheet's classes give most of the paint.
grouped() {
    awk -v n="$1" 'BEGIN {
      srand(11);
      print "<?xml version=\"1.0\"?>";
      print "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\"1000\" viewBox=\"0 0 1000 1000\">";
      print "<style type=\"text/css\">";
      print ".a{fill:#c04040;stroke:#202020;stroke-width:1}";
      print ".b{fill:#40a060;stroke:none}";
      print ".c{fill:none;stroke:#2050c0;stroke-width:2}";
      print ".d{fill:#e0c020;fill-opacity:0.8;stroke:#604000}";
      print ".e{fill:#8040a0;stroke:#000;stroke-dasharray:4 2}";
      print ".f{fill:#3060e0;stroke:#102030;stroke-linejoin:round}";
      print "</style>";
      split("a b c d e f", names, " ");
      for (i = 0; i < n; i++) {
        if (i % 100 == 0) {
          g = i / 100; k = g % 3;
          gx = int(rand() * 800); gy = int(rand() * 800);
          if (k == 0) t = sprintf("translate(%d,%d)", gx, gy);
          else if (k == 1) t = sprintf("translate(%d,%d) rotate(%d)", gx, gy, int(rand() * 360));
          else t = sprintf("matrix(0.8,0,0,0.8,%d,%d)", gx, gy);
          printf "<g id=\"g%d\" transform=\"%s\">\n", g, t;
        }
        x = rand() * 200; y = rand() * 200; w = 5 + int(rand() * 40); h = 5 + int(rand() * 40);
        cls = names[1 + int(rand() * 6)];
        st = i % 3 == 0 ? sprintf(" style=\"stroke-width:%.1f\"", 0.5 + rand() * 2) : "";
        k = i % 5;
        if (k == 0) printf "<rect id=\"s%d\" class=\"%s\"%s x=\"%.2f\" y=\"%.2f\" width=\"%d\" height=\"%d\"/>\n", i, cls, st, x, y, w, h;
        else if (k == 1) printf "<circle id=\"s%d\" class=\"%s\"%s cx=\"%.2f\" cy=\"%.2f\" r=\"%d\"/>\n", i, cls, st, x, y, w / 2;
        else if (k == 2) printf "<path id=\"s%d\" class=\"%s\"%s d=\"M%.2f %.2fc%d %d %d %d %d %dl%d %d z\"/>\n", i, cls, st, x, y, w / 3, -h / 2, w, -h / 2, w, 0, -w / 2, h;
        else if (k == 3) printf "<ellipse id=\"s%d\" class=\"%s\"%s cx=\"%.2f\" cy=\"%.2f\" rx=\"%d\" ry=\"%d\"/>\n", i, cls, st, x, y, w / 2, h / 2;
        else printf "<line id=\"s%d\" class=\"%s\"%s x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"#%02x%02x%02x\"/>\n", i, cls, st, x, y, x + w, y + h, int(rand() * 256), int(rand() * 256), int(rand() * 256);
        if (i % 100 == 99 || i == n - 1) print "</g>";
      }
      print "</svg>";
    }'
}
grouped 100000 > "$out/grouped.svg"
if [ "$large" = large ]; then grouped 1000000 > "$out/grouped_1m.svg"; fi
