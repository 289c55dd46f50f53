#include <cstdio>

int main() {
    std::fprintf(stderr, "zelt-run: not built yet\n");
    return 2;
}
