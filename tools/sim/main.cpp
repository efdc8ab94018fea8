// morvandel-sim: placeholder until the simulator is written.
#include <cstdio>

int main() {
  std::fprintf(stderr, "morvandel-sim: not built yet\n");
  return 2;
}
