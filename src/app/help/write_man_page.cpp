// Writes the manual page hvac-print.1 from the program's help, at build time.
#include <fstream>
#include <iostream>

#include "app/help/Help.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: write_man_page FILE\n";
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << hvac::app::help::man_page(HVAC_VERSION);
    out.close();
    if (!out) {
        std::cerr << "write_man_page: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
