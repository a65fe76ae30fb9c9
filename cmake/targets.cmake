# What the folders' own build files share.

# Lists the C++ files under the current folder's DIRECTORY; adding a file needs no build edit.
function(tvqo_sources result directory)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${directory}/*.cpp)
  set(${result} ${found} PARENT_SCOPE)
endfunction()

# Copies the current folder's resource libraries to where the programs look for them.
function(tvqo_resources target)
  file(GLOB libraries CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/resources/*.txt)
  foreach(library ${libraries})
    cmake_path(GET library FILENAME name)
    set(copy ${PROJECT_BINARY_DIR}/share/tvqo/${name})
    add_custom_command(OUTPUT ${copy} DEPENDS ${library}
                       COMMAND ${CMAKE_COMMAND} -E copy ${library} ${copy})
    list(APPEND copies ${copy})
  endforeach()
  add_custom_target(${target}_resources DEPENDS ${copies})
  add_dependencies(${target} ${target}_resources)
endfunction()

# Defines a set of precompiled headers for other targets to reuse.
function(tvqo_precompiled name)
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/empty.cpp CONTENT "")
  add_library(${name} OBJECT ${PROJECT_BINARY_DIR}/empty.cpp)
  target_precompile_headers(${name} PRIVATE
    <algorithm> <array> <cmath> <cstdint> <filesystem> <functional> <map> <memory> <numbers>
    <optional> <set> <span> <string> <string_view> <unordered_map> <unordered_set> <utility>
    <variant> <vector> ${ARGN})
endfunction()

tvqo_precompiled(standard_headers)
