# Tests of the widgets of colour/ (varnelo_colourui).
varnelo_add_test(tst_palettebar SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_palettebar.cpp
                 LIBS varnelo_colourui)
varnelo_add_test(tst_tfcolselect SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_tfcolselect.cpp
                 LIBS varnelo_colourui)
