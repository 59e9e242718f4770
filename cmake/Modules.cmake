# wb_engine_module(NAME DEPS ...): a static library from engine/NAME/*.cpp.
function(wb_engine_module name)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/${name}/*.cpp)
  if(NOT srcs)
    # A module with headers only so far still gives a target to link against.
    set(srcs ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(wb_${name} STATIC ${srcs})
  target_include_directories(wb_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_definitions(wb_${name} PUBLIC WB_ASSETS_DIR="${WB_ASSETS_DIR}"
                                                WB_VERSION="${PROJECT_VERSION}")
  target_link_libraries(wb_${name} PUBLIC ${M_DEPS})
endfunction()

# wb_test(NAME SOURCES... LIBS ...): one GoogleTest executable registered with CTest.
function(wb_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE WB_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
                                             WB_SHARED_TESTDATA="${CMAKE_SOURCE_DIR}/../shared/testdata")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;ALSOFT_DRIVERS=null")
endfunction()
