// The skin bitmaps and their sizes, shared by the test that reads the drawn files and
// the one that loads them from a module's resources under Windows.
#pragma once

#include <initializer_list>
#include <map>

namespace skins {

struct Size {
  int w;
  int h;
};

// Every bitmap and its size. The toolbar and wizard lay their controls out from these
// sizes (the layout tests of skins_test.cpp), and several are fixed by the dialogs themselves:
// 2070, 2071, 2084, 2011, 2128, the preview frame widths and the 105-pixel band.
inline std::map<int, Size> ExpectedBitmaps() {
  std::map<int, Size> m;
  auto put = [&m](std::initializer_list<int> ids, Size s) {
    for (int id : ids) m[id] = s;
  };
  put({2010}, {280, 96});
  put({2017, 2018}, {150, 87});
  put({2019}, {8, 87});
  put({2020}, {32, 18});
  put({2021}, {16, 32});
  put({2022}, {15, 32});
  put({2024, 2025}, {64, 20});
  put({2023, 2026, 2027, 2028, 2029, 2030, 2031, 2032, 2033, 2034, 2035, 2036}, {36, 20});
  put({2037, 2038, 2039, 2040, 2041, 2042, 2043, 2044, 2045, 2046, 2047, 2048}, {50, 50});
  put({2049, 2050, 2051, 2052, 2053, 2054, 2055, 2056, 2057, 2058, 2059, 2060}, {18, 20});
  put({2061}, {20, 38});
  put({2062}, {8, 38});
  put({2063}, {19, 38});
  put({2064, 2065}, {4, 11});
  put({2066}, {8, 11});
  put({2067}, {9, 11});
  put({2068}, {40, 16});
  put({2069}, {8, 2});
  put({2070}, {698, 435});
  put({2071, 2121}, {658, 358});
  put({2072, 2073, 2074, 2075, 2076, 2077, 2078, 2079, 2080, 2122, 2123, 2124, 2125, 2126, 2127}, {90, 24});
  put({2081, 2082, 2083}, {38, 24});
  put({2084}, {224, 183});
  put({2085, 2086, 2087, 2088, 2089, 2090, 2091, 2092, 2093, 2099, 2100, 2101,
       2102, 2103, 2104, 2108, 2109, 2110, 2111, 2112, 2113, 2114, 2115, 2116},
      {396, 78});
  put({2094, 2095, 2096, 2097, 2098, 2105, 2106, 2107}, {214, 175});
  put({2117, 2118, 2119}, {40, 22});
  put({2011}, {300, 100});
  put({2128}, {78, 78});
  // The English twins of the worded pictures, at the id plus 10000, each of its picture's size.
  for (const int id : {2070, 2072, 2073, 2074, 2075, 2076, 2077, 2078, 2079, 2080, 2125, 2126, 2127, 2085, 2086, 2087,
                       2088, 2089, 2090, 2091, 2092, 2093, 2099, 2100, 2101, 2102, 2103, 2104, 2108, 2109, 2110, 2111,
                       2112, 2113, 2114, 2115, 2116}) {
    m[id + 10000] = m.at(id);
  }
  return m;
}

// The icons and the sizes each must hold.
inline constexpr int kIcons[] = {2003, 128, 129, 130};
inline constexpr int kIconSizes[] = {16, 32};

}  // namespace skins
