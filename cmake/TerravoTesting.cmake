# terravo_add_gtest(target [PROPERTIES ...]): registers a GoogleTest executable
# with CTest. Natively one CTest test per case. When cross-built, one test per
# executable, run through the emulator (wine): a wine start costs from a tenth
# of a second to several on a busy machine, and listing the cases at build time
# would need wine for a build. The executable's output names a failing case.
include(GoogleTest)

function(terravo_add_gtest target)
  if(CMAKE_CROSSCOMPILING)
    cmake_parse_arguments(arg "" "" "PROPERTIES" ${ARGN})
    add_test(NAME ${target} COMMAND ${target} --gtest_brief=1)
    if(arg_PROPERTIES)
      set_tests_properties(${target} PROPERTIES ${arg_PROPERTIES})
    endif()
  else()
    gtest_discover_tests(${target} ${ARGN})
  endif()
endfunction()
