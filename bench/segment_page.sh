# segment_page.sh: sourced by the whole-process benchmarks that restore a full page (startup.sh,
# peer_comparison.sh). segmentBackup FILE writes 100 chunks of 1000 segments of handwriting-like
# strokes of 50 segments each, as the board writes its backup: chunk index, the two end points,
# the colour (RGB, white unless given) and the width. The same strokes every run.
segmentBackup() {
  local colour=${2:-255 255 255}
  awk -v colour="$colour" 'BEGIN {
    srand(12345);
    for (i = 0; i < 100000; i++) {
      if (i % 50 == 0) { x = int(rand() * 1920); y = int(rand() * 1080) }
      nx = x + int(rand() * 31) - 15; ny = y + int(rand() * 31) - 15;
      if (nx < 0) nx = 0; if (nx > 1919) nx = 1919; if (ny < 0) ny = 0; if (ny > 1079) ny = 1079;
      printf "%d %d %d %d %d %s 7\n", int(i / 1000), x, y, nx, ny, colour;
      x = nx; y = ny
    }
  }' > "$1"
}
