#pragma once

// Windows only: what the platform layer's Windows parts share. Nothing
// outside src/platform includes this.
#ifdef _WIN32

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>
#include <string_view>

namespace hvac::platform::win32 {

// UTF-8 to UTF-16 and back; invalid sequences become U+FFFD.
std::wstring wide(std::string_view utf8);
std::string utf8(std::wstring_view text);

// The errno value that stands for a Windows error code.
int errno_of(DWORD error);

}  // namespace hvac::platform::win32

#endif
