# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (posix thread model,
# for std::thread). HVAC_MINGW_PREFIX is the folder scripts/build-windows.sh
# builds the libraries into; tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(HVAC_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${HVAC_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${HVAC_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${HVAC_MINGW_TRIPLE}-windres)

if(NOT HVAC_MINGW_PREFIX AND DEFINED ENV{HVAC_MINGW_PREFIX})
  set(HVAC_MINGW_PREFIX $ENV{HVAC_MINGW_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${HVAC_MINGW_TRIPLE} ${HVAC_MINGW_PREFIX})
set(CMAKE_PREFIX_PATH ${HVAC_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static libraries only, so that the program needs no DLL beside it.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
set(ENV{PKG_CONFIG_LIBDIR}
    "${HVAC_MINGW_PREFIX}/lib/pkgconfig:${HVAC_MINGW_PREFIX}/share/pkgconfig:/usr/${HVAC_MINGW_TRIPLE}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(PKG_CONFIG_ARGN --static)

if(NOT HVAC_WINE AND DEFINED ENV{HVAC_WINE})
  set(HVAC_WINE $ENV{HVAC_WINE})
endif()
if(HVAC_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${HVAC_WINE})
endif()

# The C++ runtime and winpthreads linked in: the program and its tests run
# with Windows' own DLLs only.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(ZLIB_USE_STATIC_LIBS ON)
