# Helpers that keep every folder's CMakeLists.txt to a few lines.
# A folder is one target; its sources are the folder's own *.cpp files.

# ae_add_library(<name> STATIC|SHARED [QT] [OWN_PCH] [LIBS <targets...>])
#   QT turns on moc for the folder's Q_OBJECT classes. OWN_PCH: the folder compiles with
#   flags of its own and so cannot share the precompiled headers (cmake/Precompiled.cmake).
function(ae_add_library name type)
  cmake_parse_arguments(ARG "QT;OWN_PCH" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} ${type} ${sources} ${headers})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_LIBS)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  endif()
  if(ARG_OWN_PCH)
    ae_use_own_precompiled_headers(${name})
  elseif(ARG_QT)
    ae_use_precompiled_headers(${name} qt)
  else()
    ae_use_precompiled_headers(${name} std)
  endif()
  if(ARG_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  ae_unity_build(${name})
endfunction()

# ae_add_program(<name> [QT] [LIBS <targets...>])
function(ae_add_program name)
  cmake_parse_arguments(ARG "QT" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${name} ${sources} ${headers})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  if(ARG_LIBS)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  endif()
  if(ARG_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    ae_use_precompiled_headers(${name} qt)
  else()
    ae_use_precompiled_headers(${name} std)
  endif()
  ae_unity_build(${name})
endfunction()

# The tests' own sources compile at -O1 in the optimised builds. The code under test keeps the
# build's -O2 in its libraries, so faults that only the optimiser brings out still show; the
# tests' fixtures and checks gain nothing from -O2 but took half of the build's time with it.
function(ae_test_compile_options target)
  target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-O1>)
endfunction()

# ae_add_test(<name> [QT] [MAIN] [LIBS <targets...>] [LABELS <labels...>])
#   One test executable from the folder's *.cpp files; every test suite becomes a CTest
#   test (cmake/TestSuites.cmake). Without MAIN the executable uses GoogleTest's own main; with MAIN one of the
#   folder's files supplies main() (a Qt test that needs an application object).
function(ae_add_test name)
  cmake_parse_arguments(ARG "QT;MAIN" "" "LIBS;LABELS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}
                                                ${PROJECT_SOURCE_DIR}/tests/support)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock)
  if(NOT ARG_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest)
  endif()
  if(ARG_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    ae_use_precompiled_headers(${name} qttest)
  else()
    ae_use_precompiled_headers(${name} test)
  endif()
  ae_test_compile_options(${name})
  ae_unity_build(${name})
  target_compile_definitions(${name} PRIVATE AE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             AE_BINARY_DIR="${PROJECT_BINARY_DIR}")
  ae_discover_test_suites(${name} LABELS ${ARG_LABELS})
endfunction()
