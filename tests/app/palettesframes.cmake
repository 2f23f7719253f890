# Palette files, the picture list and new documents in the main window.
varnelo_add_test(tst_palettesframes SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_palettesframes.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/stifixtures.h LIBS varnelo_app)
