# Tests of the file association, the About dialog, the interface language and
# the installation. Included by tests/app/CMakeLists.txt.
varnelo_add_test(tst_association
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_association.cpp LIBS varnelo_desktop)
varnelo_add_test(tst_about
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_about.cpp LIBS varnelo_desktop)
varnelo_add_test(tst_language
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_language.cpp LIBS varnelo_desktop)
target_compile_definitions(tst_language PRIVATE
  VARNELO_TS_FILE="${PROJECT_SOURCE_DIR}/i18n/varnelo_en.ts")
