/*
 * Maps page ids, modes, start keys and frame rates onto one another by fixed cases, keeping no
 * state between calls.
 */
#include "control/ui/wizard_rules.h"

namespace halvik::control::wizard {

// Mode 2 goes 2002, 2006, 2005; any other mode takes the desktop path 2002, 2003, 2004, 2005.
unsigned NextPage(unsigned current, int mode, unsigned fallback) {
  switch (current) {
    case kPageMode: return mode == 2 ? kPageFile : kPageQuality;
    case kPageQuality: return kPageMethod;
    case kPageMethod:
    case kPageFile: return kPageApp;
    case kPageApp: return 0;
    default: return fallback;
  }
}

unsigned BackPage(unsigned current, int mode, unsigned fallback) {
  switch (current) {
    case kPageMode: return 0;
    case kPageQuality:
    case kPageFile: return kPageMode;
    case kPageMethod: return kPageQuality;
    case kPageApp: return mode == 2 ? kPageFile : kPageMethod;
    default: return fallback;
  }
}

// Relies on the page ids being consecutive: key 4 gives 2002 + 3 = 2005.
unsigned PageOfStartKey(int key) { return key >= 1 && key <= 5 ? kPageMode + static_cast<unsigned>(key - 1) : 0; }

int QualityFps(int choice) {
  if (choice == 0) return 10;
  if (choice == 2) return 30;
  return 24;
}

// A rate of 25 gives choice 0, which QualityFps turns into 10.
int QualityChoice(int fps) {
  if (fps == 24) return 1;
  if (fps == 30) return 2;
  return 0;
}

}  // namespace halvik::control::wizard
