# Tests of the new-file dialog TFNew.
varnelo_add_test(tst_tfnew SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_tfnew.cpp LIBS varnelo_app)
