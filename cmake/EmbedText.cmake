# quillon_embed_text(<target> <file> <symbol>): compiles the text of <file> into <target>
# as `extern const char <symbol>[]`, NUL-terminated, made again at build time whenever
# the file changes. The bytes are written as numbers, so no text can break the literal.
#
# Run as a script (cmake -P) it does the writing: -DINPUT, -DOUTPUT, -DSYMBOL.
if(CMAKE_SCRIPT_MODE_FILE)
  file(READ "${INPUT}" bytes HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
  string(REPEAT "0x[0-9a-f][0-9a-f]," 16 row)  # CMake's expressions know no {16}
  string(REGEX REPLACE "(${row})" "\\1\n  " bytes "${bytes}")
  file(WRITE "${OUTPUT}.tmp"
    "// Made from ${INPUT} by EmbedText.cmake.\n"
    "extern const char ${SYMBOL}[];\n"
    "const char ${SYMBOL}[] = {\n  ${bytes}0x00};\n")
  file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
  return()
endif()

function(quillon_embed_text target file symbol)
  get_filename_component(input "${file}" ABSOLUTE)
  set(output "${CMAKE_CURRENT_BINARY_DIR}/${symbol}.cpp")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" -DINPUT=${input} -DOUTPUT=${output} -DSYMBOL=${symbol}
            -P "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
    DEPENDS "${input}" "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
    COMMENT "Embedding ${file}"
    VERBATIM)
  target_sources(${target} PRIVATE "${output}")
endfunction()
