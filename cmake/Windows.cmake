# The Windows cross-build (toolchain: cmake/mingw-w64-x86_64.cmake): the
# platform-free host core, the Windows start-up and frame glue, the simulated
# device library as mobile_device.dll, and their tests, run under wine.
# Included twice from the top CMakeLists: once for the dependencies, once
# after the shared targets exist.

if(NOT TERRAVO_WINDOWS_DEPS_DONE)
  set(TERRAVO_WINDOWS_DEPS_DONE ON)

  # nlohmann-json is header-only: Debian's headers serve, but not the rest of
  # /usr/include, which would shadow the toolchain's C library.
  find_path(NLOHMANN_JSON_HEADERS nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(THIRD_PARTY_INCLUDE ${CMAKE_BINARY_DIR}/third_party/include)
  file(MAKE_DIRECTORY ${THIRD_PARTY_INCLUDE})
  file(CREATE_LINK ${NLOHMANN_JSON_HEADERS}/nlohmann ${THIRD_PARTY_INCLUDE}/nlohmann SYMBOLIC)
  add_library(nlohmann_json INTERFACE)
  target_include_directories(nlohmann_json SYSTEM INTERFACE ${THIRD_PARTY_INCLUDE})
  add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)

  # GoogleTest from the sources Debian ships, built with this toolchain
  # (it defines GTest::gtest and GTest::gtest_main itself).
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  return()
endif()

# The Windows glue under src/platform: start-up environment, folders, frame treatment.
add_library(terravo_windows STATIC src/platform/windows_startup.cpp src/platform/windows_frame.cpp)
target_link_libraries(terravo_windows PUBLIC terravo_core dwmapi comctl32 shell32 ole32)
target_compile_options(terravo_windows PRIVATE -Wall -Wextra)
# The wide Windows API throughout; no min/max macros over std::min and std::max.
target_compile_definitions(terravo_windows PUBLIC UNICODE _UNICODE NOMINMAX)

# No Windows web-view backend yet, so no terravo.exe: the entry point is only
# compiled, so that its Windows steps cannot rot unseen.
add_library(terravo_entry_point OBJECT src/main.cpp)
target_link_libraries(terravo_entry_point PRIVATE terravo_windows terravo_webview terravo_device)
target_compile_definitions(terravo_entry_point PRIVATE TERRAVO_HAS_DEVICE=1)

add_subdirectory(tests/host)
add_subdirectory(tests/device)
add_subdirectory(tests/windows)
