// A mesh of the renderer's own: vertices and the indices that draw them.
#pragma once

#include <cstdint>
#include <vector>

struct Mesh {
  std::vector<float> vertices;         // 3 per vertex: x, y, z in the mesh's own units
  std::vector<std::uint16_t> indices;  // into vertices, as the draw that uses the mesh reads them
};
