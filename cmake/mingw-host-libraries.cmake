# Libraries for the MinGW cross build, taken from the Debian host (included right after
# the project() call through CMAKE_PROJECT_vehiquo_INCLUDE, see the `mingw` preset).
#
# CLI11 and nlohmann-json are header-only, so their Debian headers serve Windows as
# they are. /usr/include itself must stay out of a cross build, where glibc's headers
# would shadow MinGW's; an include folder of links in the build tree exposes only the
# two libraries, and small package configs here stand in for Debian's, which point at
# /usr/include. GoogleTest is built from the sources Debian ships.

function(vehiquo_host_libraries)
  set(host ${CMAKE_BINARY_DIR}/host-libraries)
  file(MAKE_DIRECTORY ${host}/include)
  foreach(folder CLI nlohmann)
    if(NOT IS_DIRECTORY /usr/include/${folder})
      message(FATAL_ERROR "/usr/include/${folder} is missing: run scripts/deps.sh")
    endif()
    file(CREATE_LINK /usr/include/${folder} ${host}/include/${folder} SYMBOLIC)
  endforeach()

  foreach(package CLI11 nlohmann_json)
    # Header-only packages: their version files hold no architecture check.
    configure_file(/usr/share/cmake/${package}/${package}ConfigVersion.cmake
                   ${host}/${package}/${package}ConfigVersion.cmake COPYONLY)
  endforeach()
  file(WRITE ${host}/CLI11/CLI11Config.cmake
       "if(NOT TARGET CLI11::CLI11)\n"
       "  add_library(CLI11::CLI11 INTERFACE IMPORTED)\n"
       "  set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${host}/include)\n"
       "endif()\n")
  file(WRITE ${host}/nlohmann_json/nlohmann_jsonConfig.cmake
       "if(NOT TARGET nlohmann_json::nlohmann_json)\n"
       "  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)\n"
       "  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${host}/include)\n"
       "endif()\n")
  set(CLI11_DIR ${host}/CLI11 CACHE PATH "CLI11 for the cross build" FORCE)
  set(nlohmann_json_DIR ${host}/nlohmann_json CACHE PATH "nlohmann-json for the cross build" FORCE)

  if(DEFINED VEHIQUO_BUILD_TESTS AND NOT VEHIQUO_BUILD_TESTS)
    return()
  endif()
  if(NOT EXISTS /usr/src/googletest/CMakeLists.txt)
    message(FATAL_ERROR "/usr/src/googletest is missing: run scripts/deps.sh")
  endif()
  set(BUILD_GMOCK OFF)
  set(INSTALL_GTEST OFF)
  # GoogleTest has its own Windows threading; this only skips looking for pthreads.
  set(gtest_disable_pthreads ON)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  foreach(target gtest gtest_main)
    if(NOT TARGET GTest::${target})
      add_library(GTest::${target} ALIAS ${target})
    endif()
  endforeach()
  # The targets exist now; FindGTest only has to find a config that says so.
  file(WRITE ${host}/GTest/GTestConfig.cmake "set(GTest_FOUND TRUE)\n")
  set(GTest_DIR ${host}/GTest CACHE PATH "GoogleTest for the cross build" FORCE)
endfunction()

vehiquo_host_libraries()
