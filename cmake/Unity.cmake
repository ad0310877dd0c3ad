# Unity builds: each target's sources compile in batches, one compiler run per batch.
#
# Most of a source's compile time goes to what its headers bring, not to its own lines: the
# inline functions and templates of Qt, the standard library and GoogleTest, instantiated,
# instrumented and generated again in every source. A batch does that once for all its
# sources (measured on eight graph tests under the sanitizers: 32 CPU-s as one batch against
# 85 s one by one), which decides whether the sanitizer build fits two cores.
#
# Sources of one batch share one translation unit, so their file-local names (anonymous
# namespaces, static functions) must differ. The few sources whose names clash with a
# neighbour's are listed in cmake/UnitySeparate.cmake and compile on their own.
# Configure with -DAE_UNITY=OFF to compile every source on its own (it also shows a source
# that only compiles thanks to what an earlier source of its batch included).
option(AE_UNITY "Compile each target's sources in batches (unity build)" ON)
set(AE_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per unity batch")

# GCC warns when a class with external linkage derives from or holds a type of an anonymous
# namespace that is not the main file's own (a GoogleTest fixture, say). In a batch every
# source's anonymous namespace is an included file's, so it would warn about every fixture.
if(AE_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wno-subobject-linkage)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/UnitySeparate.cmake)

# ae_unity_build(<target>): batches the target's sources, leaving out the listed ones.
function(ae_unity_build target)
  if(NOT AE_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON
                                             UNITY_BUILD_BATCH_SIZE ${AE_UNITY_BATCH_SIZE})
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${path})
    if(rel IN_LIST AE_UNITY_SEPARATE)
      set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()
