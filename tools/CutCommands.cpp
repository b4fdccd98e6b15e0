#include "tools/Commands.h"

#include <cstdio>

int GridCommand(const TArgs&) {
    std::fprintf(stderr, "jigtool grid: not built yet\n");
    return 1;
}
int CountsCommand(const TArgs&) {
    std::fprintf(stderr, "jigtool counts: not built yet\n");
    return 1;
}
int PreviewCommand(const TArgs&) {
    std::fprintf(stderr, "jigtool preview: not built yet\n");
    return 1;
}
