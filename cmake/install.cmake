# Installation: the programs, the desktop entry, the STI MIME type and the
# program and document icons of the hicolor theme. The standard palette is
# installed by colour/ into share/varnelo, where the installed program looks.
# Run at the end of the top-level directory, when every target exists.

if(TARGET varnelo)
  install(TARGETS varnelo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # On Windows the executable carries the program icon and, as its second
  # icon, the document icon that the file association names.
  if(WIN32)
    target_sources(varnelo PRIVATE ${PROJECT_SOURCE_DIR}/resources/windows/varnelo.rc)
  endif()
endif()
if(TARGET varnelo-cli)
  install(TARGETS varnelo-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

set(VARNELO_EXEC "varnelo %f")
configure_file(${PROJECT_SOURCE_DIR}/resources/desktop/varnelo.desktop.in
               ${PROJECT_BINARY_DIR}/varnelo.desktop @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/varnelo.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/varnelo-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME varnelo.xml)

foreach(size 16 24 32 48 64 128 256)
  set(icons ${PROJECT_SOURCE_DIR}/resources/appicons/${size})
  set(theme ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size})
  install(FILES ${icons}/varnelo.png DESTINATION ${theme}/apps)
  install(FILES ${icons}/application-x-sti.png DESTINATION ${theme}/mimetypes)
endforeach()

# Straight installs (not into a staging DESTDIR) let the desktop know at once.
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
