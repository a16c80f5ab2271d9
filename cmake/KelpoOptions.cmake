# Compiler settings shared by every target of our own.

set(KELPO_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)

if(KELPO_SANITIZE)
  add_compile_options(${KELPO_SANITIZER_FLAGS})
  add_link_options(-fsanitize=address,undefined)
endif()

# Warnings are errors in our own code only; third-party headers come in as system includes.
# GCC 12's optimiser reports a string built from a short literal and another string
# ("n" + std::to_string(i)) as an overlapping copy (GCC bug 105329), which no change to our
# code can avoid short of rewriting every such expression.
function(kelpo_own_code target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Werror)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()

# A layer's library: our own code, included by paths from the project's root, and known to
# the layering test, which checks that its files include only what it links.
# kelpo_layer(TARGET [QT]): QT for the layers built on Qt, which share the Qt headers compiled
# once; the others share the standard ones.
set_property(GLOBAL PROPERTY KELPO_LAYERS "")
function(kelpo_layer target)
  kelpo_own_code(${target})
  if("QT" IN_LIST ARGN)
    kelpo_precompile(${target} widgets)
  else()
    kelpo_precompile(${target} plain)
  endif()
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY KELPO_LAYERS ${target})
endfunction()

# Coverage for libFuzzer in every target, so that the tests and the fuzzers share one build; the
# fuzzers themselves link its driver.
if(KELPO_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/Precompiled.cmake)
