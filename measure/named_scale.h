#pragma once
// One named micrometre-per-pixel scale, typically one per microscope objective.

#include <string>

struct NamedScale {
  double xScale = 1.0;  // micrometres per pixel, horizontal
  double yScale = 1.0;  // micrometres per pixel, vertical
  std::string name = "X1 镜头";
};
