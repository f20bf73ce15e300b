# Writes OUT, a C++ source that holds the text of each verse file given in FILES (assets/verses/shotN.txt), so
# that the pages read their verse from the same files the generator narrates.
# Run as: cmake -DOUT=file.cpp "-DFILES=a;b" -P embedVerses.cmake
set(delim "dawnling_verse")
set(cases "")
foreach(f IN LISTS FILES)
  get_filename_component(stem "${f}" NAME_WE)
  if(NOT stem MATCHES "^shot([0-9]+)$")
    continue()
  endif()
  set(page "${CMAKE_MATCH_1}")
  file(READ "${f}" text)
  string(FIND "${text}" ")${delim}\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${f}: the text holds \")${delim}\"\", which cannot be built in")
  endif()
  string(APPEND cases "    case ${page}:\n      return R\"${delim}(${text})${delim}\";\n")
endforeach()
file(WRITE "${OUT}.new" "// Made by cmake/embedVerses.cmake from assets/verses: do not edit.
#include \"story/verseFile.hpp\"

namespace dawnling {

std::optional<std::string_view> builtInVerse(int pageNo) {
  switch (pageNo) {
${cases}    default:
      return std::nullopt;
  }
}

}  // namespace dawnling
")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")
