# cmake -DPACKAGE=... -DSHARE=... -P SystemMime.cmake: a MIME database as a package makes it
# under /usr/share, where the system's types and ours share one cache.
file(REMOVE_RECURSE "${SHARE}/mime")
file(GLOB system_packages /usr/share/mime/packages/*.xml)
if(NOT system_packages)
  message(FATAL_ERROR "no MIME packages in /usr/share/mime/packages (shared-mime-info)")
endif()
file(COPY ${system_packages} "${PACKAGE}" DESTINATION "${SHARE}/mime/packages")
execute_process(COMMAND update-mime-database "${SHARE}/mime" RESULT_VARIABLE result
  OUTPUT_QUIET ERROR_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "update-mime-database failed: ${result}")
endif()
