#include "tools/Commands.h"

#include <cstdio>

int InfoCommand(const TArgs&) {
    std::fprintf(stderr, "jigtool info: not built yet\n");
    return 1;
}
