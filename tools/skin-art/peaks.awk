# A ridge of peaks as a closed polygon for ImageMagick's -draw "polygon ...".
# Each peak i stands at c_i with height h_i and half-width w_i; the ridge follows the highest
# peak at each x, with a gentle ripple. Variables: seed, n, base, hmin, hmax, wmin, wmax, x0,
# x1, bottom. The same seed gives the same ridge.
function rnd() { s = (s * 1103515245 + 12345) % 2147483648; return s / 2147483648 }
function abs(v) { return v < 0 ? -v : v }
BEGIN {
  s = seed
  for (i = 0; i < n; i++) {
    c[i] = x0 + rnd() * (x1 - x0); h[i] = hmin + rnd() * (hmax - hmin); w[i] = wmin + rnd() * (wmax - wmin)
    k[i] = 1.2 + rnd() * 0.6    # 1.2: steep pointed spire, 1.8: rounder top
  }
  printf "%d,%d ", x0, bottom
  for (x = x0; x <= x1; x += 3) {
    m = 0
    for (i = 0; i < n; i++) { d = abs(x - c[i]) / w[i]; v = h[i] * exp(-(d ^ k[i])); if (v > m) m = v }
    r = 2.5 * sin(x / 17.0 + seed) + 1.5 * sin(x / 7.0 + seed * 2)
    printf "%d,%.1f ", x, base - m - r
  }
  printf "%d,%d\n", x1, bottom
}
