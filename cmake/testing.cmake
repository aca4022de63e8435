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
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES LABELS unit DISCOVERY_TIMEOUT 60)
endfunction()
