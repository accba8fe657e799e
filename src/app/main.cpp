#include <cstdio>

int main(int argc, char**) {
    std::fprintf(stderr, "usage: hvac-print COMMAND PATH [debug] [--headless]\n");
    return argc < 3 ? 2 : 2;
}
