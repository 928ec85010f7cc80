# Cross build for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64).
# The programs are linked statically, so they run on a bare Windows, or under Wine,
# without the MinGW runtime DLLs beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_vehiquo_triple x86_64-w64-mingw32)
# The posix thread model first: GCC 12's win32 model has no std::thread or std::mutex.
find_program(CMAKE_C_COMPILER NAMES ${_vehiquo_triple}-gcc-posix ${_vehiquo_triple}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${_vehiquo_triple}-g++-posix ${_vehiquo_triple}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${_vehiquo_triple}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${_vehiquo_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# The window needs a Windows Qt (scripts/windows-qt.sh makes one): VEHIQUO_WINDOWS_QT names
# its folder. Its tools (moc, rcc, uic) are the host's Qt of the same version.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VEHIQUO_WINDOWS_QT)
if(VEHIQUO_WINDOWS_QT)
  list(APPEND CMAKE_FIND_ROOT_PATH ${VEHIQUO_WINDOWS_QT})
  set(QT_HOST_PATH /usr)
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
endif()

# Lets CMake (ctest, test discovery) run the .exe files here. Debian's wine64 package
# keeps its loader out of PATH.
find_program(VEHIQUO_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(VEHIQUO_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VEHIQUO_WINE64})
endif()
