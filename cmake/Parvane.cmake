# parvane_moc_follows_files(<target> <files...>)
# With Ninja, moc's step of a target (CMake 3.25) does not run again when a
# header comes or goes: its inputs are the files it read last time. The list
# of the target's files is kept beside its build files; when the list has
# changed since the last configure, the step's stamp is removed, so the next
# build runs moc over the target's files again (that target only).
function(parvane_moc_follows_files target)
  string(JOIN "\n" _content ${ARGN})
  set(_list "${CMAKE_CURRENT_BINARY_DIR}/${target}_files.txt")
  set(_old "")
  if(EXISTS "${_list}")
    file(READ "${_list}" _old)
  endif()
  if(NOT _old STREQUAL "${_content}")
    file(WRITE "${_list}" "${_content}")
    file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp")
  endif()
endfunction()

# parvane_library(<name> DEPENDS <libs...>)
# One static library per source folder, made of the folder's own files (not
# those of its subfolders). The files are globbed with CONFIGURE_DEPENDS, so a
# file that comes or goes is picked up, and handed to moc, at the next build.
function(parvane_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(_cpp ${_src})
  list(FILTER _cpp INCLUDE REGEX "\\.cpp$")
  if(_cpp)
    add_library(${name} STATIC ${_src})
    parvane_moc_follows_files(${name} ${_src})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  else()
    add_library(${name} INTERFACE ${_src})
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
  endif()
endfunction()

# parvane_test(<name> DEPENDS <libs...>)
# One GoogleTest executable per test folder, with the shared test main.
function(parvane_test name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(_cpp ${_src})
  list(FILTER _cpp INCLUDE REGEX "\\.cpp$")
  if(NOT _cpp)
    return()
  endif()
  add_executable(${name} ${_src})
  parvane_moc_follows_files(${name} ${_src})
  target_link_libraries(${name} PRIVATE parvane_testmain ${ARG_DEPENDS} GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE
      PARVANE_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data"
      PARVANE_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
  add_dependencies(${name} parvane_resources)
  if(TARGET parvane_templates)
    add_dependencies(${name} parvane_templates)
  endif()
  # Parameterised cases are listed by the names their instantiation gives
  # them (.../BlanksAndTabs), without their printed value appended.
  gtest_discover_tests(${name}
      NO_PRETTY_VALUES
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      DISCOVERY_TIMEOUT 60)
endfunction()
