# Precompiled headers, one per kind of target: a holder target compiles the header once and
# every target of its kind reuses it. The compilers accept a reused header only where the
# options that shape it match (position-independent code, sanitizers, language definitions),
# so the kinds follow them: plain code, Qt libraries, Qt tests, GoogleTest tests.
#
# Off by default: a precompiled header changes what GCC's optimiser sees, and so the warnings
# it gives, and hides an include a file forgot; a build as users make it has none. The test
# build (clang) takes it.
option(KELPO_PCH "Precompile the common standard, Qt and test headers once per kind of target" OFF)

# kelpo_pch_holder(KIND HEADER EXECUTABLE|LIBRARY LINKS...)
# An executable holder compiles as executables do (position-independent executable code), a
# library holder as the Qt libraries do (position-independent code). Built only where used.
function(kelpo_pch_holder kind header shape)
  if(NOT KELPO_PCH)
    return()
  endif()
  if(shape STREQUAL "EXECUTABLE")
    add_executable(kelpo_pch_${kind} EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/cmake/pch/Holder.cpp)
  else()
    add_library(kelpo_pch_${kind} OBJECT EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/cmake/pch/Holder.cpp)
  endif()
  target_link_libraries(kelpo_pch_${kind} PRIVATE ${ARGN})
  target_precompile_headers(kelpo_pch_${kind} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/${header})
  kelpo_own_code(kelpo_pch_${kind})
endfunction()

function(kelpo_precompile target kind)
  if(KELPO_PCH)
    target_precompile_headers(${target} REUSE_FROM kelpo_pch_${kind})
  endif()
endfunction()
