# Fails when a file includes a header of a layer that stands above its own.
# Run as: cmake -D ROOT=<checkout> -P check_layers.cmake
cmake_minimum_required(VERSION 3.25)

set(layers platform/base platform/geometry platform/storage platform/kernel platform/naming
           platform/model platform/derive platform/services module host tests)

set(above ${layers})
foreach(layer ${layers})
  list(POP_FRONT above)
  if(NOT above)
    break()
  endif()
  list(JOIN above "|" forbidden)
  file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/${layer}/*.h ${ROOT}/${layer}/*.cpp)
  foreach(file ${files})
    file(STRINGS ${ROOT}/${file} includes REGEX "^#include \"(${forbidden})/")
    if(includes)
      message(SEND_ERROR "${file} may not include from a layer above it: ${includes}")
    endif()
  endforeach()
endforeach()
