# riradevir_library(NAME [DEPS ...]): a static library of every source in the
# calling folder. A folder without sources yet yields no target.
function(riradevir_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# riradevir_tests(FOLDER [DEPS ...] [LAUNCHER program] [SCRIPTED_BOARD_LAUNCHER program]): one
# test program per tests/FOLDER/*_test.cpp, so that one broken test file never stops the others
# from building. LAUNCHER runs each test program (listing its tests included) through another
# program. Programs named scripted_* use the scripted USB board: they link it and run through
# SCRIPTED_BOARD_LAUNCHER, and are left out without it.
function(riradevir_tests folder)
  cmake_parse_arguments(ARG "" "LAUNCHER;SCRIPTED_BOARD_LAUNCHER" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*_test.cpp)
  file(GLOB support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/support/*.cpp)
  # The folder's shared test helpers are compiled once, not once per test program.
  set(support_lib "")
  if(support)
    set(support_lib ${folder}_test_support)
    add_library(${support_lib} STATIC ${support})
    target_include_directories(${support_lib} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${support_lib} PUBLIC ${ARG_DEPS} GTest::gmock GTest::gtest)
    if(folder STREQUAL "gui")
      set_target_properties(${support_lib} PROPERTIES AUTOMOC ON)
    endif()
  endif()
  foreach(source IN LISTS sources)
    get_filename_component(stem ${source} NAME_WE)
    set(target ${folder}_${stem})
    set(launcher ${ARG_LAUNCHER})
    if(stem MATCHES "^scripted_" AND NOT ARG_LAUNCHER)
      if(NOT ARG_SCRIPTED_BOARD_LAUNCHER)
        continue()
      endif()
      set(launcher ${ARG_SCRIPTED_BOARD_LAUNCHER})
    endif()
    add_executable(${target} ${source})
    if(stem MATCHES "^scripted_" AND NOT ARG_LAUNCHER)
      target_link_libraries(${target} PRIVATE scripted_usb_board)
    endif()
    target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    # Whole archive: a helper may register a test environment nothing else refers to.
    if(support_lib)
      target_link_libraries(${target} PRIVATE $<LINK_LIBRARY:WHOLE_ARCHIVE,${support_lib}>)
    endif()
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main)
    if(launcher)
      # Test discovery runs the program through this too.
      set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR ${launcher})
    endif()
    # Russian, the texts as written, whatever the system's language; a test that wants
    # English asks for it.
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
                         PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                                    ENVIRONMENT_MODIFICATION "RIRADEVIR_LANG=set:ru")
  endforeach()
endfunction()
