if(QUILLON_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # GCC's flow analysis gives false maybe-uninitialized reports on instrumented code
  # (std::regex, std::function); the plain build keeps the warning.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-maybe-uninitialized)
  endif()

  # Every executable made after this point, the bundle's programs and the tests alike,
  # keeps the libraries it loads until it exits and knows the leaks of the drivers
  # under it (sanitizer_hooks.c). Exported, so that the libraries and the sanitizer
  # runtime find these definitions before their own.
  add_library(quillon_sanitizer_hooks OBJECT "${CMAKE_CURRENT_LIST_DIR}/sanitizer_hooks.c")
  quillon_warnings(quillon_sanitizer_hooks)
  target_link_options(quillon_sanitizer_hooks INTERFACE
    "LINKER:--export-dynamic-symbol=dlclose"
    "LINKER:--export-dynamic-symbol=__lsan_default_suppressions"
    "LINKER:--export-dynamic-symbol=__lsan_default_options")
  link_libraries("$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:quillon_sanitizer_hooks>")

  add_library(quillon_sanitizer_full_stacks OBJECT "${CMAKE_CURRENT_LIST_DIR}/sanitizer_full_stacks.c")
  quillon_warnings(quillon_sanitizer_full_stacks)
endif()

# Every executable that links LIBRARY, directly or through another library, records
# whole allocation stacks under the sanitizers (sanitizer_full_stacks.c).
function(quillon_sanitizer_full_stacks library)
  if(QUILLON_SANITIZE)
    set_property(TARGET ${library} APPEND PROPERTY INTERFACE_LINK_LIBRARIES
      "$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:$<TARGET_OBJECTS:quillon_sanitizer_full_stacks>>")
  endif()
endfunction()
