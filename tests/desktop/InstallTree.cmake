# cmake -DBUILD=... -DPREFIX=... -P InstallTree.cmake: installs the build afresh under PREFIX,
# then builds the MIME cache there as the shared-mime-info package's trigger does on a system.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
execute_process(COMMAND update-mime-database "${PREFIX}/share/mime" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "update-mime-database failed: ${result}")
endif()
