# Picture exchange of the main window: clipboard, BMP and PNG files.
varnelo_add_test(tst_exchange
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_exchange.cpp ${CMAKE_CURRENT_LIST_DIR}/stifixtures.h
  LIBS varnelo_app)
