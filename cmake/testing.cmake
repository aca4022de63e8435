# kavel_test(NAME SOURCES ... LIBS ...): one gtest binary per folder,
# registered with CTest case by case.
if(KAVEL_TESTS)
  enable_testing()
  include(GoogleTest)
endif()

function(kavel_test name)
  if(NOT KAVEL_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    KAVEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KAVEL_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # Cross-built tests are listed when ctest runs (under wine, in the test
  # script's X server), not at build time.
  if(CMAKE_CROSSCOMPILING)
    set(discovery DISCOVERY_MODE PRE_TEST)
  endif()
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR} ${discovery}
    PROPERTIES LABELS unit DISCOVERY_TIMEOUT 60)
endfunction()
