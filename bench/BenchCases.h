// The benchmark cases: text, level (1 L .. 4 H) and the version it fills.
#pragma once

#include <string>

struct SBenchCase {
  const char* Name;
  std::string Text;
  int Level;
  int Version;
};

inline const SBenchCase kBenchCases[] = {
    {"a_HELLO_WORLD_1M", "HELLO WORLD", 2, 1},
    {"b_01234567_1M", "01234567", 2, 1},
    {"c_200letters_10M", std::string(200, 'q'), 2, 10},
    {"d_2953letters_40L", std::string(2953, 'q'), 1, 40},
    {"e_7089digits_40L", std::string(7089, '7'), 1, 40},
    {"f_1273letters_40H", std::string(1273, 'q'), 4, 40},
};
