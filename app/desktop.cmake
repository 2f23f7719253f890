# --- varnelo_desktop: file association, About dialog, interface language -----
# Included by app/CMakeLists.txt; varnelo_app links it.
add_library(varnelo_desktop STATIC
  ${CMAKE_CURRENT_LIST_DIR}/association.cpp ${CMAKE_CURRENT_LIST_DIR}/association.h
  ${CMAKE_CURRENT_LIST_DIR}/language.cpp ${CMAKE_CURRENT_LIST_DIR}/language.h
  ${CMAKE_CURRENT_LIST_DIR}/tfabout.cpp ${CMAKE_CURRENT_LIST_DIR}/tfabout.h
)
target_include_directories(varnelo_desktop PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(varnelo_desktop PUBLIC Qt6::Widgets varnelo_resources)
target_compile_definitions(varnelo_desktop PRIVATE VARNELO_VERSION="${PROJECT_VERSION}")
varnelo_warnings(varnelo_desktop)

# The English translation, compiled from i18n/ and embedded as
# :/i18n/varnelo_en.qm. scripts/update-translations.sh refreshes the sources.
qt_add_lrelease(varnelo_desktop
  TS_FILES ${PROJECT_SOURCE_DIR}/i18n/varnelo_en.ts
  QM_FILES_OUTPUT_VARIABLE varnelo_qm_files)
qt_add_resources(varnelo_desktop "varnelo_translations"
  PREFIX "/i18n"
  BASE "${CMAKE_CURRENT_BINARY_DIR}"
  FILES ${varnelo_qm_files})

if(TARGET varnelo_app)
  target_link_libraries(varnelo_app PUBLIC varnelo_desktop)
endif()
# --- end of varnelo_desktop ----------------------------------------------------
