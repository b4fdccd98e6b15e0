// jiginstall: the stand-alone jigsaw pack installer.
#include <cstdio>

int main() {
    std::fprintf(stderr, "jiginstall: the pack installer is not built yet.\n");
    return 1;
}
