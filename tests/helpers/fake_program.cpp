// A stand-in for programs the tests start (LibreOffice, a child that sleeps or
// fails), the same on Linux and under Wine. What it does comes from the
// environment variable HVAC_FAKE_SCRIPT: steps separated by ';', each a word
// and, after the first ':', its argument:
//   args            print the arguments, one per line
//   record:FILE     write the arguments, one per line, to FILE
//   env:NAME        print the variable's value, or <unset>
//   print:TEXT      print TEXT and a line end; printerr:TEXT the same on stderr
//   pdfs            as LibreOffice does: for every argument ending in .xlsx,
//                   write <--outdir>/<name>.pdf
//   sleep:MS        wait MS milliseconds
//   exit:N          end with status N
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Files.h"
#include "platform/System.h"

int main(int argc, char** argv) {
    using namespace hvac;
    const std::vector<std::string> args = platform::arguments(argc, argv);
    std::string script = platform::environment("HVAC_FAKE_SCRIPT").value_or("");
    std::size_t start = 0;
    while (start <= script.size()) {
        std::size_t end = script.find(';', start);
        if (end == std::string::npos) end = script.size();
        const std::string step = script.substr(start, end - start);
        start = end + 1;
        const std::size_t colon = step.find(':');
        const std::string word = step.substr(0, colon);
        const std::string value = colon == std::string::npos ? "" : step.substr(colon + 1);
        if (word == "args") {
            for (const auto& a : args) std::cout << a << '\n';
        } else if (word == "record") {
            std::ofstream out = platform::open_output(value);
            for (const auto& a : args) out << a << '\n';
        } else if (word == "env") {
            std::cout << platform::environment(value).value_or("<unset>") << '\n';
        } else if (word == "print") {
            std::cout << value << std::endl;
        } else if (word == "printerr") {
            std::cerr << value << std::endl;
        } else if (word == "pdfs") {
            std::string outdir;
            for (std::size_t i = 0; i + 1 < args.size(); ++i) {
                if (args[i] == "--outdir") outdir = args[i + 1];
            }
            for (const auto& a : args) {
                if (!a.ends_with(".xlsx")) continue;
                std::string stem = platform::utf8_of(platform::fs_path(a).stem());
                platform::open_output(platform::utf8_of(platform::fs_path(outdir) /
                                                        platform::fs_path(stem + ".pdf")))
                    << "%PDF-1.4 new";
            }
        } else if (word == "sleep") {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(value.c_str())));
        } else if (word == "exit") {
            std::cout.flush();
            return std::atoi(value.c_str());
        }
    }
    return 0;
}
