# The main window's view, display offsets, navigation and playback.
varnelo_add_test(tst_viewnav SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_viewnav.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stifixtures.h LIBS varnelo_app)
