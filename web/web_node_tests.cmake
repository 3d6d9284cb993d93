# The rules suite built by the same compiler as the page and run under Node.js (tests/rules
# with the rules' sources and GoogleTest from Debian's libgtest-dev sources). The simulator
# plays on threads, so this program alone is built with them (Node.js shares memory between
# its workers without the headers a browser needs); the page is not.
set(THOLA_GTEST_SOURCES /usr/src/googletest CACHE PATH "GoogleTest's sources (Debian's libgtest-dev)")
if(NOT EXISTS ${THOLA_GTEST_SOURCES}/googletest/src/gtest-all.cc)
  message(FATAL_ERROR "The rules suite under Node.js needs GoogleTest's sources in ${THOLA_GTEST_SOURCES}")
endif()
file(GLOB RULES_TEST_SRC CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/rules/*.cpp)
add_executable(test_rules_node ${RULES_SRC} ${RULES_TEST_SRC}
  ${THOLA_GTEST_SOURCES}/googletest/src/gtest-all.cc ${THOLA_GTEST_SOURCES}/googlemock/src/gmock-all.cc
  ${THOLA_GTEST_SOURCES}/googletest/src/gtest_main.cc)
# The rules' own include root, as for the rules library (see CMakeLists.txt).
target_include_directories(test_rules_node PRIVATE ${THOLA_ROOTS}/rules
  ${THOLA_GTEST_SOURCES}/googletest/include ${THOLA_GTEST_SOURCES}/googletest
  ${THOLA_GTEST_SOURCES}/googlemock/include ${THOLA_GTEST_SOURCES}/googlemock)
target_link_libraries(test_rules_node PRIVATE nlohmann_json::nlohmann_json)
target_compile_definitions(test_rules_node PRIVATE THOLA_RULES_ONLY THOLA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
# GoogleTest's own sources are not held to the game's warnings.
set_source_files_properties(${THOLA_GTEST_SOURCES}/googletest/src/gtest-all.cc
  ${THOLA_GTEST_SOURCES}/googlemock/src/gmock-all.cc ${THOLA_GTEST_SOURCES}/googletest/src/gtest_main.cc
  PROPERTIES COMPILE_OPTIONS "-w")
target_compile_options(test_rules_node PRIVATE -pthread)
target_link_options(test_rules_node PRIVATE -pthread -sENVIRONMENT=node,worker -sPROXY_TO_PTHREAD
  -sPTHREAD_POOL_SIZE=8 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 -sNODERAWFS=1)
