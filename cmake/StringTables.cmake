# Compiled-in string tables.
#
# ae_add_string_table(<target> <FunctionName> <file.tsv>)
#   Compiles a table of id<TAB>text lines (format: platform/StringTableSource.h) into <target>
#   as `const plat::StringTable& <FunctionName>()`; the caller declares that function. A name
#   qualified with namespaces (kern::lumbraStrings) is defined inside them. A relative file name
#   is looked up in the calling folder first, then in resources/strings/. The table's name (in
#   warnings) is the file name without extension. A bad line stops the build with its number.
function(ae_add_string_table target function_name tsv)
  if(IS_ABSOLUTE "${tsv}")
    set(table "${tsv}")
  elseif(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${tsv}")
    set(table "${CMAKE_CURRENT_SOURCE_DIR}/${tsv}")
  else()
    set(table "${PROJECT_SOURCE_DIR}/resources/strings/${tsv}")
  endif()
  if(NOT EXISTS "${table}")
    message(FATAL_ERROR "ae_add_string_table: no table ${tsv}")
  endif()
  string(REPLACE "::" "_" file_stem "${function_name}")
  set(output "${CMAKE_CURRENT_BINARY_DIR}/string_tables/${file_stem}.cpp")
  file(MAKE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/string_tables")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND string-table-gen "${table}" "${output}" "${function_name}"
    DEPENDS string-table-gen "${table}"
    COMMENT "String table ${function_name} from ${tsv}"
    VERBATIM)
  target_sources(${target} PRIVATE "${output}")
  # Every table names its entries alike; a table is data and gains nothing from a batch.
  set_source_files_properties("${output}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_link_libraries(${target} PRIVATE platform)
  else()
    target_link_libraries(${target} PUBLIC platform)
  endif()
endfunction()
