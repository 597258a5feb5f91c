// The setup wizard's rules as plain functions: where Next and Back lead from each page
// for the mode chosen on the first page, which page a capture-selection start key opens,
// and the frame rate each quality choice stands for. Built natively too.
#pragma once

namespace halvik::control::wizard {

inline constexpr unsigned kPageMode = 2002;
inline constexpr unsigned kPageQuality = 2003;
inline constexpr unsigned kPageMethod = 2004;
inline constexpr unsigned kPageApp = 2005;
inline constexpr unsigned kPageFile = 2006;

// Mode of the first page: 1 desktop, 2 movie file.
// Where Next leads from `current`; 0 finishes the wizard (the application page) or, for
// an unknown page, keeps `fallback` (the page at the next tab index).
unsigned NextPage(unsigned current, int mode, unsigned fallback);
// Where Back leads from `current`; 0 for the first page (nothing happens).
unsigned BackPage(unsigned current, int mode, unsigned fallback);
// Start keys 1-5 open the pages 2002-2006; 0 for any other key.
unsigned PageOfStartKey(int key);

// Quality choices 0, 1, 2 are 10, 24 and 30 fps; no choice (-1) counts as 24.
int QualityFps(int choice);
// The choice shown for a frame rate: 24 and 30 their own, anything else the lowest.
int QualityChoice(int fps);

}  // namespace halvik::control::wizard
