# After a straight install (not into a staging DESTDIR) the desktop learns of
# the new file type and desktop entry at once. Included last by the top-level
# CMakeLists.txt, so that this runs after every other install rule.
install(CODE "set(varnelo_datadir \"${CMAKE_INSTALL_DATADIR}\")")
install(CODE [[
  if("$ENV{DESTDIR}" STREQUAL "")
    set(data "${varnelo_datadir}")
    if(NOT IS_ABSOLUTE "${data}")
      set(data "${CMAKE_INSTALL_PREFIX}/${data}")
    endif()
    find_program(VARNELO_UPDATE_MIME update-mime-database)
    find_program(VARNELO_UPDATE_DESKTOP update-desktop-database)
    if(VARNELO_UPDATE_MIME)
      execute_process(COMMAND ${VARNELO_UPDATE_MIME} "${data}/mime" OUTPUT_QUIET ERROR_QUIET)
    endif()
    if(VARNELO_UPDATE_DESKTOP)
      execute_process(COMMAND ${VARNELO_UPDATE_DESKTOP} "${data}/applications"
                      OUTPUT_QUIET ERROR_QUIET)
    endif()
  endif()
]])
