# Precompiled headers shared by every target of a kind.
#
# Most of the tree's sources include the same standard, Qt widget and GoogleTest headers,
# and parsing them took a third of each source's compile time. Each kind below is compiled
# once per build configuration by a small holder target and reused by every target of that
# kind (REUSE_FROM). Sharing needs the same code-generation flags everywhere: the root list
# compiles all code position-independent for that reason.
#
# Sources still include what they use; configure with -DAE_PCH=OFF -DAE_UNITY=OFF to check
# that they do.
option(AE_PCH "Share precompiled standard, Qt and GoogleTest headers between targets" ON)

function(_ae_pch_holder name header)
  set(source ${PROJECT_BINARY_DIR}/pch/${name}.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "// Holds the precompiled header that other targets reuse.\n")
  endif()
  add_library(${name} OBJECT ${source})
  target_link_libraries(${name} PRIVATE ${ARGN})
  target_precompile_headers(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/${header})
endfunction()

# clang writes the time into a precompiled header and checks it on use; the compiler cache
# could then serve neither.
if(AE_PCH AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_compile_options(-Xclang -fno-pch-timestamp)
endif()

# Called once from the root list, after the packages are found.
function(ae_define_precompiled_headers)
  if(NOT AE_PCH)
    return()
  endif()
  _ae_pch_holder(ae_pch_std StdHeaders.h)
  _ae_pch_holder(ae_pch_qt QtHeaders.h Qt6::Widgets)
  if(AE_BUILD_TESTS)
    _ae_pch_holder(ae_pch_test TestHeaders.h GTest::gmock)
    _ae_pch_holder(ae_pch_qttest QtTestHeaders.h Qt6::Widgets GTest::gmock)
    ae_test_compile_options(ae_pch_test)
    ae_test_compile_options(ae_pch_qttest)
  endif()
endfunction()

# ae_use_precompiled_headers(<target> std|qt|test|qttest)
function(ae_use_precompiled_headers target kind)
  if(AE_PCH)
    target_precompile_headers(${target} REUSE_FROM ae_pch_${kind})
  endif()
endfunction()

# A precompiled header is only used with the flags it was made with: a target that compiles
# with flags of its own (say -fno-math-errno) makes its own copy of the standard headers.
function(ae_use_own_precompiled_headers target)
  if(AE_PCH)
    target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/StdHeaders.h)
  endif()
endfunction()
