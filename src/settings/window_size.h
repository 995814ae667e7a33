#pragma once

namespace flowrig {

// Window and results-grid sizes from the settings file are held as whole twips in
// a 32-bit cell. Returns the value, or throws RunError 6 (overflow) when it does
// not fit that cell.
double checked_size_twips(double twips);

// Twips to pixels, rounded, saturating at the ends of int: never wraps, and a
// value that is not a number gives 0.
int saturated_pixels(double twips, double twips_per_pixel);

// A window or grid extent in pixels: the size asked for, cut to what the screen
// has available, and never below the minimum usable size (which wins on a screen
// smaller than that).
int fit_pixels(double twips, double twips_per_pixel, int minimum, int available);

} // namespace flowrig
