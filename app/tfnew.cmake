# The new-file dialog belongs to varnelo_app; app/CMakeLists.txt includes this
# file after it has defined that target.
target_sources(varnelo_app PRIVATE ${CMAKE_CURRENT_LIST_DIR}/tfnew.cpp ${CMAKE_CURRENT_LIST_DIR}/tfnew.h)
# standardPalettePath()
target_link_libraries(varnelo_app PUBLIC varnelo_colour)
