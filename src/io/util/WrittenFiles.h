#pragma once

#include <string>
#include <vector>

// The output files that reached their final name in this process, in order:
// what a step after a command (such as writing PDFs) works on.
namespace hvac::written_files {

void note(const std::string& path);
// Every path noted since the last take, each once; forgets them.
std::vector<std::string> take();

}  // namespace hvac::written_files
