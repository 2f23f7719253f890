# Tests of the artwork, the file association, the About dialog, the interface language and
# the installation. Included by tests/app/CMakeLists.txt.
varnelo_add_test(tst_resources
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_resources.cpp LIBS varnelo_resources)
varnelo_add_test(tst_association
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_association.cpp LIBS varnelo_desktop)
varnelo_add_test(tst_about
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_about.cpp LIBS varnelo_desktop)
varnelo_add_test(tst_language
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_language.cpp LIBS varnelo_app)
target_compile_definitions(tst_language PRIVATE
  VARNELO_TS_FILE="${PROJECT_SOURCE_DIR}/i18n/varnelo_en.ts")

# The installation, checked by installing the build into a temporary prefix.
if(TARGET varnelo AND TARGET varnelo_app AND TARGET varnelo_colour)
  add_executable(install_probe ${CMAKE_CURRENT_LIST_DIR}/install_probe.cpp)
  target_link_libraries(install_probe PRIVATE varnelo_app)
  varnelo_warnings(install_probe)
  varnelo_add_test(tst_install SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_install.cpp LIBS Qt6::Gui)
  if(TARGET varnelo-cli)
    set(varnelo_has_cli 1)
    add_dependencies(tst_install varnelo-cli)
  else()
    set(varnelo_has_cli 0)
  endif()
  add_dependencies(tst_install varnelo install_probe)
  target_compile_definitions(tst_install PRIVATE
    VARNELO_CMAKE="${CMAKE_COMMAND}"
    VARNELO_BUILD_DIR="${CMAKE_BINARY_DIR}"
    VARNELO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    VARNELO_PROBE="$<TARGET_FILE:install_probe>"
    VARNELO_HAS_CLI=${varnelo_has_cli})
endif()

# The association and About buttons of the real main window; built once the
# window's commands use the association (app/desktopcommands.cpp).
file(STRINGS ${PROJECT_SOURCE_DIR}/app/desktopcommands.cpp varnelo_window_uses_association
     REGEX "FileAssociation")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/app/desktopcommands.cpp)
if(varnelo_window_uses_association AND TARGET varnelo_app)
  varnelo_add_test(tst_desktopwindow
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_desktopwindow.cpp LIBS varnelo_app)
endif()
