#include <cstdio>

int main() {
    std::fprintf(stderr, "zelt-sim: not built yet\n");
    return 1;
}
