# Painting in the main window: palette bar, undo, drawing tools, airbrush, text.
varnelo_add_test(tst_paint SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_paint.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/stifixtures.h LIBS varnelo_app)
