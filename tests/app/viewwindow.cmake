# The status bar's texts and the picture strip.
varnelo_add_test(tst_viewwindow SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_viewwindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stifixtures.h LIBS varnelo_app)
